#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The small ring in a task's subtask counter: a grey track and, from the top clockwise, the
// share of subtasks done, green once all are.
namespace ProgressRing {

constexpr double kSide = 12;
constexpr double kLineWidth = 2.2;

QColor arcColor(double fraction);
void paint(QPainter& painter, const QRectF& box, double fraction);

} // namespace ProgressRing
