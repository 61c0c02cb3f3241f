/*
 * Strokes a full grey track and lays an arc for the done share over it, both on one circle centred
 * in the given box.
 */
#include "tasks/ProgressRing.h"

#include "ui/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ProgressRing {

QColor arcColor(double fraction)
{
    return fraction >= 1 ? Theme::ok() : Theme::mute();
}

void paint(QPainter& painter, const QRectF& box, double fraction)
{
    const double inset = kLineWidth / 2;
    // Shrunk by half the line's width so that the stroke's outer edge meets the 12-point square:
    // the circle itself is 9.8 points across.
    const QRectF circle = QRectF(box.center() - QPointF(kSide / 2, kSide / 2), QSizeF(kSide, kSide))
                              .adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::grey(0.2), kLineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    // A fraction worked out as 0 / 0 is NaN, which clamp() would let through, so it counts as
    // nothing done.
    const double shown = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    if (shown > 0) {
        painter.setPen(QPen(arcColor(fraction), kLineWidth, Qt::SolidLine, Qt::RoundCap));
        // From twelve o'clock, clockwise: Qt's angles run anticlockwise.
        painter.drawArc(circle, 90 * 16, -int(std::lround(shown * 360 * 16)));
    }
    painter.restore();
}

} // namespace ProgressRing
