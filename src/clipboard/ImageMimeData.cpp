/*
 * Offers one picture as PNG and as a QImage, from PNG bytes or an image file, making each form at
 * its first request. png() and image() cache their results and lean on each other: image() decodes
 * the PNG when that is the source, and png() encodes the decoded image when it is not. Other types
 * go to QMimeData.
 */
#include "clipboard/ImageMimeData.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

namespace {

const QString kPng = QStringLiteral("image/png");
// What Qt's clipboard asks for when a program wants the picture in a format other than PNG.
const QString kImage = QStringLiteral("application/x-qt-image");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ImageMimeData* ImageMimeData::fromPng(QByteArray png)
{
    auto* data = new ImageMimeData;
    data->m_type = kPng;
    data->m_png = std::move(png);
    return data;
}

ImageMimeData* ImageMimeData::fromFile(QString path, QString type)
{
    // Nothing is read yet: a file gone by the first request gives an empty PNG and no image.
    auto* data = new ImageMimeData;
    data->m_path = std::move(path);
    data->m_type = std::move(type);
    return data;
}

QStringList ImageMimeData::formats() const
{
    QStringList all = QMimeData::formats();
    for (const QString& type : {kPng, kImage})
        if (!all.contains(type))
            all.append(type);
    return all;
}

bool ImageMimeData::hasFormat(const QString& type) const
{
    return type == kPng || type == kImage || QMimeData::hasFormat(type);
}

QVariant ImageMimeData::retrieveData(const QString& type, QMetaType meta) const
{
    if (type == kPng)
        return png();
    if (type == kImage)
        return image().isNull() ? QVariant() : QVariant(image());
    return QMimeData::retrieveData(type, meta);
}

const QByteArray& ImageMimeData::png() const
{
    if (m_png)
        return *m_png;
    // A PNG file is passed on byte for byte; going through image() here would recurse, since
    // image() gets a PNG source from png().
    if (m_type == kPng) {
        m_png = readFile(m_path);
        return *m_png;
    }
    QByteArray converted;
    QBuffer buffer(&converted);
    buffer.open(QIODevice::WriteOnly);
    if (image().isNull() || !QImageWriter(&buffer, "png").write(image()))
        converted.clear();
    // A failed conversion is cached too, as empty bytes, so it is not tried again.
    m_png = std::move(converted);
    return *m_png;
}

const QImage& ImageMimeData::image() const
{
    if (!m_image) {
        QImage decoded;
        if (m_type == kPng || m_path.isEmpty())
            decoded.loadFromData(png(), "PNG");
        else
            decoded.loadFromData(readFile(m_path));
        m_image = std::move(decoded);
    }
    return *m_image;
}
