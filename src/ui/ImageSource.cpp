/*
 * Reads image files through one of two decoders: libheif when HeifImage recognises the start of
 * the file, otherwise QImageReader. The size limit is worked out by bounded for both, as
 * HeifImage::read calls back into it.
 */
#include "ui/ImageSource.h"

#include "ui/HeifImage.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace ImageSource {

// 4000 by 3000 at a limit of 256 gives the factor 0.064 and so 256 by 192. A very thin image keeps
// one pixel across.
QSize bounded(QSize size, int maxPixelSize)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxPixelSize || longer <= 0)
        return size;
    const double factor = double(maxPixelSize) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * factor))),
                 std::max(1, int(std::lround(size.height() * factor))));
}

QSize pixelSize(const QString& path)
{
    if (HeifImage::recognises(path))
        return HeifImage::pixelSize(path);
    // From the header only: a handler that cannot tell its size without decoding gives none.
    return QImageReader(path).size();
}

QImage thumbnail(const QString& path, int maxPixelSize)
{
    if (HeifImage::recognises(path))
        return HeifImage::read(path, maxPixelSize);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The scaled size is in the file's own orientation: the turn is applied after scaling.
    const QSize stored = reader.size();
    if (stored.isValid()) {
        const QSize target = bounded(stored, maxPixelSize);
        // Setting the scaled size before reading lets a handler that supports it decode straight
        // to the small size.
        if (target != stored)
            reader.setScaledSize(target);
        return reader.read();
    }
    // Without a size in advance, the image is decoded whole and shrunk afterwards.
    const QImage full = reader.read();
    if (full.isNull())
        return {};
    const QSize target = bounded(full.size(), maxPixelSize);
    return target == full.size() ? full : full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage read(const QString& path)
{
    if (HeifImage::recognises(path))
        return HeifImage::read(path);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

// Gives the pixels as stored, with the file's rotation left unapplied on both paths.
QImage firstFrame(const QString& path)
{
    if (HeifImage::recognises(path))
        return HeifImage::read(path, 0, false);
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace ImageSource
