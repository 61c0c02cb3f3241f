/*
 * Turns one image file into a new one as a Job asks, through a fixed chain in run(): choose the
 * output format, decode at the target size, drop embedded text, flatten for JPEG, encode in
 * memory, and only then write. The Job answers for format, quality, size factor and name suffix,
 * and the free functions do the single steps. An unreadable image, an empty encoding or a failed
 * write ends in Failure; because writing comes last, the first two have created no file.
 */
#include "shelf/ImageConverter.h"

#include "core/RawValues.h"
#include "core/Storage.h"
#include "platform/OnWhite.h"
#include "ui/HeifImage.h"
#include "ui/ImageSource.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace {

// Qt writes an image's text back into the file (PNG text chunks, JPEG comments), and has no
// call that drops it: the pixels are copied into an image of their own. The colours' meaning
// (palette, colour space) goes along; no metadata of the source does.
QImage withoutText(const QImage& image)
{
    if (image.textKeys().isEmpty())
        return image;
    // The stride is passed along because rows may be padded. This image only borrows the memory of
    // `image`, so copy() below is what guarantees pixels that can outlive it.
    QImage pixels(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    pixels.setColorTable(image.colorTable());
    QImage copy = pixels.copy();
    copy.setColorSpace(image.colorSpace());
    return copy;
}

} // namespace

namespace ImageConverter {

// fromRawValue() searches this list, so a format left out of it is not recognised by name. The
// function-local static keeps the returned reference valid.
const QList<Format>& formats()
{
    static const QList<Format> all{Format::jpg, Format::png, Format::heic};
    return all;
}

QString rawValue(Format format)
{
    switch (format) {
    case Format::jpg:
        return QStringLiteral("jpg");
    case Format::png:
        return QStringLiteral("png");
    case Format::heic:
        return QStringLiteral("heic");
    }
    return {};
}

std::optional<Format> fromRawValue(const QString& raw)
{
    return caseWithRawValue(formats(), rawValue, raw);
}

QString type(Format format)
{
    switch (format) {
    case Format::jpg:
        return QStringLiteral("image/jpeg");
    case Format::png:
        return QStringLiteral("image/png");
    case Format::heic:
        return QStringLiteral("image/heic");
    }
    return {};
}

// Goes by the name alone, without reading the file. inherits() also accepts subtypes of the two
// media types; a name without an extension gives none.
std::optional<Format> formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    // The desktop's type database knows HEIC and HEIF under one type: the extension tells them apart.
    if (suffix.compare(QLatin1String("heic"), Qt::CaseInsensitive) == 0)
        return Format::heic;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (mime.inherits(type(Format::jpg)))
        return Format::jpg;
    if (mime.inherits(type(Format::png)))
        return Format::png;
    return std::nullopt;
}

Format Job::outputFormat(const QString& source) const
{
    switch (kind) {
    case Kind::convert:
        return format;
    case Kind::resize:
        return formatOf(source).value_or(Format::jpg);
    case Kind::compress:
        return Format::jpg;
    }
    return Format::jpg;
}

double Job::quality() const
{
    return kind == Kind::compress ? 0.6 : 0.9;
}

QString Job::suffix() const
{
    switch (kind) {
    case Kind::convert:
        return {};
    case Kind::resize:
        // Rounded, not cut: 0.29 times 100 is just under 29 in a double and would otherwise read
        // 28%.
        return QStringLiteral(" %1%").arg(std::lround(scale * 100));
    case Kind::compress:
        return QStringLiteral(" small");
    }
    return {};
}

bool isWritable(const QString& folder)
{
    // Adding a file needs both write and search permission on the folder. A folder that does not
    // exist counts as not writable.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString folderFor(const QString& source, const Writable& writable)
{
    const QString own = QFileInfo(source).absolutePath();
    if (writable(own))
        return own;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(downloads);
    return downloads;
}

std::optional<QImage> onWhite(const QImage& image)
{
    // Judged by the pixel format: an image with an alpha channel is flattened even if all its
    // pixels are opaque.
    if (!image.hasAlphaChannel())
        return std::nullopt;
    QImage flat = OnWhite::flattened(image);
    if (flat.isNull())
        return std::nullopt;
    return flat;
}

QByteArray encode(const QImage& image, Format format, double quality)
{
    const int percent = int(std::lround(quality * 100));
    if (format == Format::heic)
        return HeifImage::encode(image, percent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == Format::jpg ? "jpeg" : "png");
    // PNG has no lossy quality: Qt would take it as the compression level.
    if (format == Format::jpg)
        writer.setQuality(percent);
    if (!writer.write(image))
        return {};
    return bytes;
}

QString run(const Job& job, const QString& source, const Writable& writable)
{
    const QSize pixels = ImageSource::pixelSize(source);
    if (!pixels.isValid() || pixels.isEmpty())
        throw Failure{};
    const Format format = job.outputFormat(source);
    const int longer = std::max(pixels.width(), pixels.height());
    // The longer side carries the scale: 4000 x 3000 at 0.75 gives 3000. A 10-pixel image at 0.01
    // rounds to 0 and is raised to 1.
    const int target = std::max(1, int(std::lround(longer * job.factor())));
    // Decoded at the target size in one step, upright.
    QImage picture = ImageSource::thumbnail(source, target);
    if (picture.isNull())
        throw Failure{};
    picture = withoutText(picture);
    // Qt's JPEG writer turns transparency black.
    if (format == Format::jpg) {
        if (std::optional<QImage> flat = onWhite(picture))
            picture = *flat;
    }
    const QByteArray bytes = encode(picture, format, job.quality());
    if (bytes.isEmpty())
        throw Failure{};
    // completeBaseName() drops only the last extension: "trip.old.png" resized by 0.5 asks for
    // "trip.old 50%.png".
    const QFileInfo info(source);
    const QString written =
        Storage::writeNew(Storage::numberedNames(folderFor(source, writable),
                                                 info.completeBaseName() + job.suffix(), rawValue(format)),
                          bytes, Storage::forUser());
    if (written.isEmpty())
        throw Failure{};
    return written;
}

} // namespace ImageConverter
