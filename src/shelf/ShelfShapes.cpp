/*
 * Builds rounded paths and strokes them so that the whole line, plain or dashed, falls within the
 * given rectangle.
 */
#include "shelf/ShelfShapes.h"

#include <QPainter>
#include <QPen>

namespace ShelfShapes {

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

namespace {

void inside(QPainter& painter, const QRectF& rect, double radius, const QPen& pen)
{
    // A pen is centred on its path, so the path moves in by half the pen's width: at 1.5 wide it
    // moves in 0.75, and a radius of 14 becomes 13.25 to stay parallel.
    const double half = pen.widthF() / 2;
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
    painter.restore();
}

} // namespace

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& colour, double width)
{
    inside(painter, rect, radius, QPen(colour, width));
}

void dropBorder(QPainter& painter, const QRectF& rect, double radius, const QColor& colour)
{
    constexpr double kWidth = 1.5;
    QPen dashes(colour, kWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({5 / kWidth, 4 / kWidth}); // Qt counts dashes in pen widths
    dashes.setMiterLimit(10);
    inside(painter, rect, radius, dashes);
}

} // namespace ShelfShapes
