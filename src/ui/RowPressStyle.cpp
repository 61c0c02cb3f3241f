/*
 * Gives a pressed row its fill and its shrink, and leaves a resting one unchanged.
 */
#include "ui/RowPressStyle.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace RowPressStyle {

QColor fill(bool pressed)
{
    return pressed ? Theme::grey(0.13) : QColor(Qt::transparent);
}

QTransform transform(const QRectF& row, bool pressed)
{
    if (!pressed)
        return {};
    const QPointF centre = row.center();
    QTransform t;
    t.translate(centre.x(), centre.y());
    // A row 200 wide becomes 198, one unit in from each side.
    t.scale(kPressedScale, kPressedScale);
    t.translate(-centre.x(), -centre.y());
    return t;
}

void begin(QPainter& painter, const QRectF& row, bool pressed)
{
    // Multiplied onto the painter's own transform and kept after begin() returns, so the row
    // painted next shrinks too; undoing it is left to the caller.
    painter.setTransform(transform(row, pressed), true);
    if (!pressed)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(row, kRadius, kRadius);
    painter.fillPath(path, fill(true));
    painter.restore();
}

} // namespace RowPressStyle
