#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Writes a new image file beside a shelved image: the same picture in another format, the
// picture scaled down, or a smaller JPEG. The source is never changed and no file is ever
// replaced: the new file takes the first free name, claimed in the same step that writes it.
namespace ImageConverter {

// The formats written, in the order the conversion menu lists them.
enum class Format
{
    jpg,
    png,
    heic,
};

const QList<Format>& formats();
// "jpg", "png", "heic": also the file extension written.
QString rawValue(Format format);
std::optional<Format> fromRawValue(const QString& raw);
// The file's format judged by its name's extension ("jpg" and "jpeg" both give jpg); none for
// any other type, GIF and TIFF included.
std::optional<Format> formatOf(const QString& path);
// The format's media type ("image/jpeg", "image/png", "image/heic").
QString type(Format format);

// What to make.
struct Job
{
    enum class Kind
    {
        convert,  // to `format`, full size
        resize,   // the source's own format (JPEG when it is none of the three), by `scale`
        compress, // a JPEG at a lower quality
    };

    Kind kind = Kind::convert;
    Format format = Format::jpg;
    double scale = 1;

    static Job convert(Format format) { return {Kind::convert, format, 1}; }
    static Job resize(double scale) { return {Kind::resize, Format::jpg, scale}; }
    static Job compress() { return {Kind::compress, Format::jpg, 1}; }

    Format outputFormat(const QString& source) const;
    // From 0 to 1: 0.9, and 0.6 for compress.
    double quality() const;
    // 1 except for resize.
    double factor() const { return kind == Kind::resize ? scale : 1; }
    // What the new name gets after the source's: "", " 75%", " small".
    QString suffix() const;

    friend bool operator==(const Job&, const Job&) = default;
};

// Every failure of run(); it carries no reason.
struct Failure
{
};

// Whether new files may be written into a folder.
using Writable = std::function<bool(const QString& folder)>;
bool isWritable(const QString& folder);

// Makes the job's file from the image at `source` and answers the path written, or throws
// Failure (nothing is then left behind). Blocking; callable from any thread at once.
QString run(const Job& job, const QString& source, const Writable& writable = isWritable);

// Where run() writes for `source`: its own folder, or the user's Downloads folder (made when
// missing) when the own folder is not writable.
QString folderFor(const QString& source, const Writable& writable = isWritable);
// The picture flattened onto opaque white, or none when it has no transparency.
std::optional<QImage> onWhite(const QImage& image);
// The encoded file; empty when the encoder failed.
QByteArray encode(const QImage& image, Format format, double quality);

} // namespace ImageConverter
