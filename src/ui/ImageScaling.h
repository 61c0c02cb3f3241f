#pragma once

#include <QImage>

namespace ImageScaling {

// A proportional copy whose longer side is at most `maxDimension` device-independent pixels
// (points), never enlarged; the copy keeps the source's pixel ratio. The source is unchanged.
QImage resized(const QImage& image, qreal maxDimension);

} // namespace ImageScaling
