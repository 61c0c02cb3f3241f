/*
 * Lets the user drag out a rectangle over a screen shot and emits that part as an image. A left
 * press sets m_anchor, moves update m_pointer, and the release clears the anchor and emits chosen.
 * A set anchor is what marks a drag in progress.
 */
#include "platform/AreaOverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

AreaOverlay::AreaOverlay(QScreen* screen, const QPixmap& shot) : ScreenOverlay(screen, shot) {}

QRectF AreaOverlay::selection() const
{
    if (!m_anchor)
        return {};
    // Works for a drag in any direction and clips at the edges: from (300, 200) to (100, -20)
    // gives 200 by 200 at (100, 0).
    return QRectF(*m_anchor, m_pointer).normalized().intersected(QRectF(rect()));
}

void AreaOverlay::paintEvent(QPaintEvent* event)
{
    ScreenOverlay::paintEvent(event);
    const QRectF area = selection();
    if (area.isEmpty())
        return;
    // Everything but the selection is veiled, so the selection reads as what will be kept.
    QPainter painter(this);
    QPainterPath veil;
    // Points in the selection lie inside both rectangles, an even count, and so stay unfilled.
    veil.setFillRule(Qt::OddEvenFill);
    veil.addRect(QRectF(rect()));
    veil.addRect(area);
    painter.fillPath(veil, QColor(0, 0, 0, 90));
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1));
    painter.drawRect(area.adjusted(-0.5, -0.5, -0.5, -0.5));
}

void AreaOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_anchor = event->position();
    m_pointer = event->position();
}

void AreaOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_anchor)
        return;
    m_pointer = event->position();
    update();
}

void AreaOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_anchor)
        return;
    m_pointer = event->position();
    // Read before the anchor is reset, since selection() is empty without one.
    const QRectF area = selection();
    m_anchor.reset();
    update();
    const QRect pixels = pixelRect(area);
    // A plain click has no width or height and emits nothing.
    if (area.width() >= 1 && area.height() >= 1 && !pixels.isEmpty())
        Q_EMIT chosen(shot().copy(pixels).toImage());
}
