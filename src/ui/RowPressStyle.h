#pragma once

#include <QColor>
#include <QRectF>
#include <QTransform>

class QPainter;

// The press look of a list row that acts as one button: a grey rounded background behind the
// row and a shrink to 99 % about its centre while pressed; nothing at rest. No animation.
namespace RowPressStyle {

constexpr double kRadius = 9;
constexpr double kPressedScale = 0.99;

// The background fill: transparent unless pressed.
QColor fill(bool pressed);
// The row's transform about its centre.
QTransform transform(const QRectF& row, bool pressed);
// Applies the transform to `painter` and draws the background; paint the row after it.
void begin(QPainter& painter, const QRectF& row, bool pressed);

} // namespace RowPressStyle
