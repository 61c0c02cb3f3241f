/*
 * Traces the outline from the top left, down and round to the top right, after limiting the ear by
 * the height and the radius by what then remains.
 */
#include "shell/NotchShape.h"

#include <algorithm>

double NotchShape::effectiveEar(QSizeF size) const
{
    return std::max(0.0, std::min(ear, size.height() / 2));
}

double NotchShape::effectiveRadius(QSizeF size) const
{
    const double e = effectiveEar(size);
    // With the default sizes, 30 by 12 gives an ear of 6 and a radius of min(8, 9, 6) = 6.
    return std::max(0.0, std::min({bottomRadius, (size.width() - 2 * e) / 2, size.height() - e}));
}

QPainterPath NotchShape::path(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const double e = effectiveEar(size);
    const double r = effectiveRadius(size);
    QPainterPath path;
    path.moveTo(0, 0);
    path.quadTo(e, 0, e, e);
    path.lineTo(e, h - r);
    path.quadTo(e, h, e + r, h);
    path.lineTo(w - e - r, h);
    path.quadTo(w - e, h, w - e, h - r);
    path.lineTo(w - e, e);
    path.quadTo(w - e, 0, w, 0);
    path.closeSubpath();
    return path;
}
