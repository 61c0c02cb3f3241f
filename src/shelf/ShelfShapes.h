#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The rounded shapes the shelf's views draw with.
namespace ShelfShapes {

QPainterPath rounded(const QRectF& rect, double radius);
// A line of `width` drawn just inside the rounded rectangle's border.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& colour,
                  double width = 1);
// The dashed border of a drop target: 1.5 points, 5 on and 4 off, butt caps, inside the border.
void dropBorder(QPainter& painter, const QRectF& rect, double radius, const QColor& colour);

} // namespace ShelfShapes
