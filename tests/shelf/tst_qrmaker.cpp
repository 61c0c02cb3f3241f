/*
 * Turns short texts into QR codes with QRMaker and reads them back with two outside decoders,
 * ZXing on the image in memory and the zbarimg program on the saved file. The size tests work out
 * the module count separately through ZXing and derive the expected pixels from it. The naming
 * tests follow a text to its file name, then to numbered files when that name is taken. The last
 * two tests look at the drag folder, which depends on XDG_RUNTIME_DIR and on who may enter the
 * folder found there. Saved files share one temporary folder, emptied before each test.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "shelf/QRMaker.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// Has to come before the ZXing headers: it makes a result's text a UTF-8 std::string, which
// readByZXing converts.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Read
{
    QString text;
    QString level;
};

// ZXing looks at the pixels without copying them, so the grey image must live until the reading is
// done. The row length is passed because QImage pads rows to four bytes: a code 406 pixels wide
// has rows of 408.
Read readByZXing(const QImage& code)
{
    const QImage gray = code.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(gray.constBits(), gray.width(), gray.height(),
                                            ZXing::ImageFormat::Lum, int(gray.bytesPerLine())),
                           ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return {QString::fromStdString(result.text()), QString::fromStdString(result.ecLevel())};
}

// What an independent reader, zbar, finds in a file.
QString readByZbar(const QString& file)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    // Also false when the program could not be started. The text returned matches no payload used
    // here, so the comparison fails and shows it.
    if (!zbar.waitForFinished(20000))
        return QStringLiteral("(zbarimg hung)");
    QByteArray out = zbar.readAllStandardOutput();
    // Takes off the one newline that zbarimg prints after a code. Newlines inside the payload
    // stay, and a second code in the picture would leave extra text and fail the comparison.
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

} // namespace

// QR codes from text: what readers of their own find in them, their size, their file names,
// and where the dragged code's file lives.
class QRMakerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Hidden files are listed too, so a temporary file left behind would be noticed.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Names depend on what the
    // folder already holds, so a leftover "QR Lunch.png" would turn the next one into "QR Lunch
    // 2.png".
    void init()
    {
        for (const QString& name : files())
            QFile::remove(dir.path() + QLatin1Char('/') + name);
    }

    void codesReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "Lunch at noon?";
        QTest::newRow("accents") << "Crème brûlée, déjà vu, Ærøskøbing";
        QTest::newRow("emoji") << "Pizza 🍕 tonight 🎉";
        QTest::newRow("a url with a query") << "https://example.org/search?q=notch+app&lang=en#top";
        QTest::newRow("several lines") << "one\ntwo\nthree";
        // A lone space is still content: it gets a code, and it must not be trimmed away on the
        // way.
        QTest::newRow("a single space") << " ";
    }

    // Both ZXing and, the stronger check, zbar read exactly the text from the saved file.
    void codesReadBack()
    {
        QFETCH(QString, text);
        const QImage code = QRMaker::image(text, 300);
        QVERIFY(!code.isNull());
        const Read read = readByZXing(code);
        QCOMPARE(read.text, text);
        // The error correction level the reader reports, so a change of level fails even if the
        // text still reads.
        QCOMPARE(read.level, QStringLiteral("M"));
        const std::optional<QString> file = QRMaker::file(text, dir.path());
        QVERIFY(file);
        QCOMPARE(readByZbar(*file), text);
    }

    void noCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::newRow("empty") << "" << 300.0;
        QTest::newRow("too long for any code") << QString(8000, u'x') << 1024.0;
        // The code for "Lunch" is 21 modules wide, and 20 / 21 is 0 whole pixels per module, so
        // there is nothing to draw.
        QTest::newRow("smaller than its modules") << "Lunch" << 20.0;
    }

    void noCode()
    {
        QFETCH(QString, text);
        QFETCH(double, points);
        QVERIFY(QRMaker::image(text, points).isNull());
        // QRMaker::file takes no size, so the row that fails for its size alone is left out: its
        // text does make a valid file. For the other two, a refusal must also leave the folder
        // empty.
        if (points >= 300) {
            QCOMPARE(QRMaker::file(text, dir.path()), std::nullopt);
            QVERIFY(files().isEmpty());
        }
    }

    void sizeIsWholePixelsPerModule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::newRow("a word at 300") << "Lunch" << 300.0;
        QTest::newRow("a word at 21, one pixel a module") << "Lunch" << 21.0;
        QTest::newRow("a word at 1024") << "Lunch" << 1024.0;
        QTest::newRow("an address at 300") << "https://example.org/a-somewhat-longer-path" << 300.0;
        QTest::newRow("a paragraph at 300") << QString(400, u'a') << 300.0;
    }

    // The size asked for covers the modules without the border, and the scale is rounded down to
    // whole pixels. "Lunch" at 300 has 21 modules: 300 / 21 gives 14, and with four modules of
    // border on each side the image is 29 * 14 = 406 pixels wide, more than was asked for.
    void sizeIsWholePixelsPerModule()
    {
        QFETCH(QString, text);
        QFETCH(double, points);
        // With no margin and a requested size of zero the writer gives one pixel per module, so
        // the width is the module count.
        const int modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                .setEncoding(ZXing::CharacterSet::UTF8)
                                .setMargin(0)
                                .setEccLevel(4)
                                .encode(text.toStdString(), 0, 0)
                                .width();
        const QImage code = QRMaker::image(text, points);
        const int scale = int(points) / modules;
        QCOMPARE(code.size(), QSize((modules + 8) * scale, (modules + 8) * scale));
        // The border is four modules of white, and each module is a sharp square: no grey.
        for (int i = 0; i < 4 * scale; ++i)
            QCOMPARE(qGray(code.pixel(i, code.height() / 2)), 255);
        QCOMPARE(qGray(code.pixel(4 * scale, 4 * scale)), 0); // the finder pattern's corner
        // Samples a grid instead of every pixel: the largest image here, 1392 pixels a side, needs
        // about 55,000 looks instead of 1.9 million. Any grey would mean that edges were smoothed.
        for (int y = 0; y < code.height(); y += 7) {
            for (int x = 0; x < code.width(); x += 5) {
                const int g = qGray(code.pixel(x, y));
                QVERIFY(g == 0 || g == 255);
            }
        }
    }

    void names_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("a sentence") << "Call me at 5 pm, please"
                                    << "QR Call-me-at-5.png";
        QTest::newRow("a web address") << "https://www.example.com/shop/basket"
                                       << "QR www-example-com-shop.png";
        QTest::newRow("a short address") << "http://example.com/menu"
                                         << "QR example-com-menu.png";
        // The scheme is dropped in lower case alone; in capitals it counts as the first word.
        QTest::newRow("a scheme in capitals") << "HTTPS://Example.com"
                                              << "QR HTTPS-Example-com.png";
        QTest::newRow("a long path and a query") << "https://a.io/one/two/three?x=1"
                                                 << "QR a-io-one-two.png";
        QTest::newRow("punctuation only") << "?!…—"
                                          << "QR code.png";
        QTest::newRow("emoji only") << "🍕🎉"
                                    << "QR code.png";
        QTest::newRow("a space") << " "
                                 << "QR code.png";
        QTest::newRow("letters of other scripts") << "Crème brûlée 東京 ٣"
                                                  << "QR Crème-brûlée-東京-٣.png";
        // The accent is a character of its own here; it must neither split the word nor be lost.
        QTest::newRow("a combining mark") << "Cre\u0300me"
                                          << "QR Cre\u0300me.png";
        QTest::newRow("case kept") << "Lunch"
                                   << "QR Lunch.png";
    }

    void names()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(QRMaker::fileName(text), name);
    }

    // A payload of one long word still gets a name the file system takes.
    void aLongWordIsCut()
    {
        // 600 letters of two bytes each make 1200 bytes, far beyond the 255 that common file
        // systems allow, so the limit has to be kept in bytes and not in characters. The eight
        // bytes kept free are enough for a suffix such as " 2". The name alone is shortened: the
        // code still holds the whole word.
        const QString word(600, u'é');
        const QString name = QRMaker::fileName(word);
        QVERIFY(name.toUtf8().size() <= 255 - 8);
        QVERIFY(name.startsWith(QStringLiteral("QR éé")));
        const std::optional<QString> file = QRMaker::file(word, dir.path());
        QVERIFY(file);
        QCOMPARE(readByZbar(*file), word);
    }

    void savingAgainIsNumbered()
    {
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            const std::optional<QString> file = QRMaker::file(QStringLiteral("Lunch"), dir.path());
            QVERIFY(file);
            names.append(QFileInfo(*file).fileName());
        }
        QCOMPARE(names, (QStringList{QStringLiteral("QR Lunch.png"), QStringLiteral("QR Lunch 2.png"),
                                     QStringLiteral("QR Lunch 3.png")}));
        // Numbering goes by the name, not the text: "!!" and "?" differ, but both come down to "QR
        // code", so the second one gets a number.
        QCOMPARE(QFileInfo(QRMaker::file(QStringLiteral("!!"), dir.path()).value()).fileName(),
                 QStringLiteral("QR code.png"));
        QCOMPARE(QFileInfo(QRMaker::file(QStringLiteral("?"), dir.path()).value()).fileName(),
                 QStringLiteral("QR code 2.png"));
        // Saved files have 48 pixels per module, the same result as asking for 1024: 1024 / 21
        // rounds down to 48.
        QCOMPARE(QImage(dir.path() + QStringLiteral("/QR Lunch 3.png")).size(), QSize(29 * 48, 29 * 48));
    }

    // Dragging reuses one owner-only file in an owner-only folder, and never writes through a link.
    void theDraggedCodesFile()
    {
        const QString folder = QRMaker::dragFolder();
        QCOMPARE(folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kestrum"));
        const std::optional<QString> first = QRMaker::dragFile(QStringLiteral("Lunch"));
        const std::optional<QString> second = QRMaker::dragFile(QStringLiteral("Lunch"));
        QVERIFY(first && second);
        // Unlike QRMaker::file, a second call for the same text gives back the same path without a
        // number.
        QCOMPARE(*second, *first);
        QCOMPARE(*first, folder + QStringLiteral("/QR Lunch.png"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("QR Lunch.png")});
        QCOMPARE(TestFiles::mode(*first), 0600);
        QCOMPARE(TestFiles::mode(folder), 0700);
        QCOMPARE(readByZbar(*first), QStringLiteral("Lunch"));

        // A link planted at the name is replaced by the file, and what it pointed at is untouched.
        const QString victim = dir.path() + QStringLiteral("/victim.txt");
        QVERIFY(TestFiles::write(victim, "keep me"));
        const QString planted = folder + QStringLiteral("/QR Dinner.png");
        // The link sits exactly where the file for "Dinner" will go, so writing without replacing
        // it would end up in the victim file.
        QVERIFY(QFile::link(victim, planted));
        const std::optional<QString> dinner = QRMaker::dragFile(QStringLiteral("Dinner"));
        QCOMPARE(dinner, planted);
        QVERIFY(!QFileInfo(planted).isSymLink());
        QCOMPARE(readByZbar(planted), QStringLiteral("Dinner"));
        QCOMPARE(TestFiles::read(victim), QByteArray("keep me"));
    }

    // A "kestrum" folder in the runtime folder that is not a private folder of ours is not used.
    void aForeignDragFolderIsRefused()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir other;
        // The runtime folder itself is made private, so a refusal can come from nothing but the
        // "kestrum" entry inside it.
        QVERIFY(::chmod(QFile::encodeName(other.path()).constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(other.path()));
        const QString open = other.path() + QStringLiteral("/kestrum");
        QVERIFY(QDir().mkdir(open));
        // Set separately because the umask cuts down the mode that mkdir gives, and the folder has
        // to be open to everyone.
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        const QString fallback = QRMaker::dragFolder();
        QVERIFY(fallback != open);
        QVERIFY(fallback.startsWith(QDir::tempPath() + QStringLiteral("/kestrum-")));
        QCOMPARE(TestFiles::mode(fallback), 0700);
        // The name must be free before the link can take it.
        QVERIFY(::rmdir(QFile::encodeName(open).constData()) == 0);
        QVERIFY(QFile::link(dir.path(), open)); // a link to somebody's folder
        // The second refusal leads to the same fallback folder as the first, so the fallback is
        // reused rather than made anew.
        QCOMPARE(QRMaker::dragFolder(), fallback);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
};

KESTRUM_TEST_MAIN(QRMakerTest)
#include "tst_qrmaker.moc"
