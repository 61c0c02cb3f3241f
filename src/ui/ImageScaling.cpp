/*
 * Shrinks an image by a factor measured in points but applied to its pixels; a null image or a
 * limit of 0 or less gives a null result.
 */
#include "ui/ImageScaling.h"

#include <algorithm>
#include <cmath>

namespace ImageScaling {

QImage resized(const QImage& image, qreal maxDimension)
{
    if (image.isNull() || maxDimension <= 0)
        return {};
    const QSizeF points = image.deviceIndependentSize();
    // An 800 by 400 pixel image at ratio 2 measures 400 by 200 points; a limit of 100 gives 0.25,
    // so 200 by 100 pixels.
    const qreal factor = std::min<qreal>(1, maxDimension / std::max(points.width(), points.height()));
    // A sliver keeps at least one pixel across.
    const QSize pixels(std::max(1, int(std::lround(image.width() * factor))),
                       std::max(1, int(std::lround(image.height() * factor))));
    if (pixels == image.size())
        return image.copy();
    QImage copy = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    copy.setDevicePixelRatio(image.devicePixelRatio());
    return copy;
}

} // namespace ImageScaling
