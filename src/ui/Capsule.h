#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The capsule that chips, badges and pill buttons sit on.
namespace Capsule {

void fill(QPainter& painter, const QRectF& rect, const QColor& colour);
QColor withOpacity(QColor colour, double opacity);
// A text's advance, rounded up to whole points.
int textWidth(const QFont& font, const QString& text);

} // namespace Capsule
