/*
 * Finds the listed window under the pointer, tints it and hands out its pixels on a left click.
 * windowAt() turns a point of the overlay into a rectangle in the grab's own pixels. Hovering
 * keeps that rectangle in m_hovered for paintEvent(), while a press looks it up afresh from the
 * click's position.
 */
#include "platform/WindowOverlay.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

WindowOverlay::WindowOverlay(QScreen* screen, const QPixmap& shot, QList<QRect> windows)
    : ScreenOverlay(screen, shot), m_windows(std::move(windows))
{
    const QPoint pointer = QCursor::pos(screen);
    if (screen->geometry().contains(pointer))
        m_hovered = windowAt(pointer - screen->geometry().topLeft());
}

std::optional<QRect> WindowOverlay::windowAt(const QPointF& point) const
{
    // With scale 2 and device origin (3840, 0), point (10.6, 5) becomes device pixel (3861, 10). A
    // 200 by 100 window at (3800, 0) contains it; moved to (-40, 0) and clipped to the grab, it
    // leaves 160 by 100 pixels.
    const QPointF scale = deviceScale();
    const QPoint device = deviceOrigin() + QPoint(int(std::floor(point.x() * scale.x())),
                                                  int(std::floor(point.y() * scale.y())));
    for (const QRect& window : m_windows) {
        if (!window.contains(device))
            continue;
        const QRect pixels = window.translated(-deviceOrigin()).intersected(shot().rect());
        return pixels.isEmpty() ? std::nullopt : std::optional(pixels);
    }
    return std::nullopt;
}

void WindowOverlay::hover(std::optional<QRect> window)
{
    if (window == m_hovered)
        return;
    m_hovered = window;
    update();
}

void WindowOverlay::paintEvent(QPaintEvent* event)
{
    ScreenOverlay::paintEvent(event);
    if (!m_hovered)
        return;
    QPainter painter(this);
    const QRectF area = windowRect(*m_hovered);
    painter.fillRect(area, QColor(64, 128, 255, 70));
    painter.setPen(QPen(QColor(64, 128, 255, 200), 2));
    painter.drawRect(area.adjusted(1, 1, -1, -1));
}

void WindowOverlay::mouseMoveEvent(QMouseEvent* event)
{
    hover(windowAt(event->position()));
}

void WindowOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<QRect> window = windowAt(event->position()))
        Q_EMIT chosen(shot().copy(*window).toImage());
}

void WindowOverlay::leaveEvent(QEvent*)
{
    hover(std::nullopt);
}
