/*
 * Draws the box in layers: first the outline, then, while `shown` is above zero, a green square
 * and a tick over it. That one number drives the outline's colour, the opacity and the tick's
 * scale, so a caller animates the box by changing it alone.
 */
#include "tasks/CheckCircle.h"

#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace CheckCircle {

QColor outline(bool done, bool hovered)
{
    return done || hovered ? Theme::ok() : Theme::grey(0.29);
}

QColor tickColor()
{
    return QColor::fromRgbF(0.02f, 0.08f, 0.04f);
}

QString accessibleName(bool done)
{
    return done ? QStringLiteral("Mark not done") : QStringLiteral("Mark done");
}

void paint(QPainter& painter, const QRectF& box, bool hovered, double shown)
{
    const double size = box.width();
    const double radius = size * 0.32;
    // Without the pointer over it, the outline changes colour halfway through the pop.
    const bool done = shown >= 0.5;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inside its edge.
    const QRectF inner = box.adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(outline(done, hovered), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, radius - 0.75, radius - 0.75);

    // A spring may leave the range from 0 to 1: opacity is held within it, while the scale may
    // pass full size, a value of 1.1 giving 0.3 + 0.77 = 1.07.
    const double opacity = std::clamp(shown, 0.0, 1.0);
    if (opacity > 0) {
        painter.setOpacity(painter.opacity() * opacity);
        QPainterPath square;
        square.addRoundedRect(box, radius, radius);
        painter.fillPath(square, Theme::ok());
        const double scale = 0.3 + 0.7 * std::max(shown, 0.0); // a spring may overshoot a little
        const int side = Icon::side(QStringLiteral("checkmark"), size * 0.5);
        const QPixmap tick = Icon::render(QStringLiteral("checkmark"), side, tickColor(), painter.device()->devicePixelRatioF());
        if (!tick.isNull()) {
            // With the origin at the centre, the tick grows from its middle and not from a corner.
            painter.translate(box.center());
            painter.scale(scale, scale);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QPointF(-side / 2.0, -side / 2.0), tick);
        }
    }
    painter.restore();
}

} // namespace CheckCircle
