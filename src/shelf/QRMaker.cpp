/*
 * Makes QR pictures of a text, and files to hold them. image() is the base: png() encodes its
 * result at kFilePoints, and both file() and dragFile() start from those bytes, so a text that
 * gives no picture leaves no file. file() takes a new numbered name in a folder the caller picks,
 * while dragFile() replaces the same name each time in a folder private to the user. A text too
 * long for a code comes back as a null image, not as an exception.
 */
#include "shelf/QRMaker.h"

#include "core/Storage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

// Has to come before the ZXing headers, as they see only macros defined earlier.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The white border a scanner needs around the code. image() adds it itself, as the writer is asked
// for margin 0.
constexpr int kBorderModules = 4;
constexpr double kFilePoints = 1024;
// Room for " 999.png" after a long word part: a name stays within the 255 bytes of NAME_MAX.
constexpr qsizetype kWordBytes = 200;
// ZXing 1.4 takes levels 0 to 8 and maps 3 and 4 to M.
constexpr int kLevelM = 4;

// Marks count as part of a word, so an accent stored as its own character does not split it.
// Underscores and other punctuation do.
bool wordCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Cut at a character, not inside one, so the name stays valid UTF-8.
QString withinBytes(const QString& text, qsizetype bytes)
{
    QString kept;
    // Counted in UTF-8 bytes: of three-byte characters 66 fit into 200 (198 bytes), and the 67th
    // would make 201 and is left out.
    qsizetype used = 0;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        used += one.toUtf8().size();
        if (used > bytes)
            break;
        kept += one;
    }
    return kept;
}

std::optional<QByteArray> png(const QString& text)
{
    const QImage code = QRMaker::image(text, kFilePoints);
    if (code.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!code.save(&buffer, "png"))
        return std::nullopt;
    return bytes;
}

// lstat looks at the entry itself, so a link to a folder fails S_ISDIR. Mode 0700 passes; 0750
// does not, as 0750 & 077 leaves 050.
bool privateFolder(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

namespace QRMaker {

QImage image(const QString& text, double points)
{
    if (text.isEmpty())
        return {};
    ZXing::BitMatrix matrix;
    try {
        // With margin 0 and size 0 x 0 the matrix has one cell per module, which the sums below
        // rely on.
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setEncoding(ZXing::CharacterSet::UTF8)
                     .setMargin(0)
                     .setEccLevel(kLevelM)
                     .encode(text.toStdString(), 0, 0);
    } catch (const std::exception&) {
        return {}; // too long for a code
    }
    const int modules = matrix.width();
    if (modules <= 0)
        return {};
    // `points` measures the code without its border: 21 modules at 300 points give 14 pixels each,
    // and the picture is (21 + 8) * 14 = 406 wide. With fewer points than modules there is no
    // picture.
    const int scale = int(std::floor(points / modules));
    if (scale < 1)
        return {};
    QImage code(modules + 2 * kBorderModules, modules + 2 * kBorderModules, QImage::Format_Grayscale8);
    code.fill(255);
    for (int y = 0; y < modules; ++y) {
        uchar* line = code.scanLine(y + kBorderModules);
        for (int x = 0; x < modules; ++x) {
            if (matrix.get(x, y))
                line[x + kBorderModules] = 0;
        }
    }
    // Whole pixels per module, copied rather than smoothed: the squares stay sharp.
    return code.scaled(code.width() * scale, code.height() * scale, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
}

// "Meet me at 10:30, ok" gives "Meet-me-at-10": four words at most, made of letters, marks,
// numbers and hyphens, so no slash reaches a path. Text without a word gives "code".
QString words(const QString& text)
{
    QString rest = text;
    rest.remove(QStringLiteral("https://"));
    rest.remove(QStringLiteral("http://"));
    QStringList pieces;
    QString piece;
    for (const char32_t c : rest.toUcs4()) {
        if (pieces.size() == 4)
            break;
        if (wordCharacter(c)) {
            piece += QString::fromUcs4(&c, 1);
        } else if (!piece.isEmpty()) {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty() && pieces.size() < 4)
        pieces.append(piece);
    const QString joined = withinBytes(pieces.join(QLatin1Char('-')), kWordBytes);
    return joined.isEmpty() ? QStringLiteral("code") : joined;
}

QString fileName(const QString& text)
{
    return QStringLiteral("QR ") + words(text) + QStringLiteral(".png");
}

std::optional<QString> file(const QString& text, const QString& folder)
{
    const std::optional<QByteArray> bytes = png(text);
    if (!bytes)
        return std::nullopt;
    const QString written = Storage::writeNew(
        Storage::numberedNames(folder, QStringLiteral("QR ") + words(text), QStringLiteral("png")), *bytes,
        Storage::forUser());
    if (written.isEmpty())
        return std::nullopt;
    return written;
}

QString dragFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolder(QFile::decodeName(runtime))) {
        const QString folder = QFile::decodeName(runtime) + QStringLiteral("/kestrum");
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        // The folder may be there from an earlier call, so the result of mkdir is not looked at:
        // this check decides.
        if (privateFolder(folder))
            return folder;
    }
    // One per run: made afresh, so nobody else can have put anything in it.
    static const QString fallback = [] {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kestrum-XXXXXX"));
        return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
    }();
    return fallback;
}

std::optional<QString> dragFile(const QString& text)
{
    const std::optional<QByteArray> bytes = png(text);
    const QString folder = dragFolder();
    if (!bytes || folder.isEmpty())
        return std::nullopt;
    const QString path = folder + QLatin1Char('/') + fileName(text);
    // A new owner-only file renamed over the old name: a link planted there is replaced, never
    // followed (a plain write, or QSaveFile, would write into what it points at).
    QTemporaryFile temporary(folder + QStringLiteral("/.qr-XXXXXX"));
    // The temporary file shares the final one's folder because rename() works only within one file
    // system. All bytes are flushed first, so the final name never shows a half-written picture.
    if (!temporary.open() || temporary.write(*bytes) != bytes->size() || !temporary.flush())
        return std::nullopt;
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) !=
        0)
        return std::nullopt;
    // Up to here an early return removes the temporary file; now it has become the final one.
    temporary.setAutoRemove(false);
    return path;
}

} // namespace QRMaker
