#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The rounded check box of tasks (17 points) and subtasks (14): an outline that turns green
// under the pointer, and once done a green square with a dark tick. Painted by the task list.
namespace CheckCircle {

constexpr double kTaskSize = 17;
constexpr double kSubtaskSize = 14;
// The tick's pop when it comes and goes.
constexpr double kResponse = 0.35;
constexpr double kDamping = 0.55;

QColor outline(bool done, bool hovered);
QColor tickColor();
QString accessibleName(bool done);
// `shown` is how far the done look has come in: 0 not done, 1 done; between while it pops
// (the tick grows from 0.3 of its size and fades in).
void paint(QPainter& painter, const QRectF& box, bool hovered, double shown);

} // namespace CheckCircle
