/*
 * Covers a screen with its grab, painted to fill the window, and converts between window points
 * and grab pixels. The conversions share deviceScale, the ratio of the grab's size to the window's
 * current size, so they match the stretch that paintEvent applies. Escape only emits cancelled;
 * the window does not close itself.
 */
#include "platform/ScreenOverlay.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

ScreenOverlay::ScreenOverlay(QScreen* screen, const QPixmap& shot)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      m_shot(shot), m_origin(screen->geometry().topLeft())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, move events would arrive only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setScreen(screen);
    setGeometry(screen->geometry());
}

QPointF ScreenOverlay::deviceScale() const
{
    // The grab holds device pixels; the window is laid out in points.
    return {width() > 0 ? double(m_shot.width()) / width() : 1,
            height() > 0 ? double(m_shot.height()) / height() : 1};
}

QPoint ScreenOverlay::pixelAt(const QPoint& point) const
{
    const QPointF scale = deviceScale();
    // A point on the window's far edge maps one pixel past the grab, hence the clamp; the inner
    // max keeps the upper bound from falling below 0 for an empty grab.
    return {std::clamp(int(std::floor(point.x() * scale.x())), 0, std::max(0, m_shot.width() - 1)),
            std::clamp(int(std::floor(point.y() * scale.y())), 0, std::max(0, m_shot.height() - 1))};
}

QRect ScreenOverlay::pixelRect(const QRectF& rect) const
{
    const QPointF scale = deviceScale();
    const QRectF r = rect.normalized();
    // QRect's corners are inclusive, hence the - 1: at scale 2, x from 10.25 to 20.25 becomes
    // floor(20.5) = 20 to ceil(40.5) - 1 = 40.
    const QRect pixels(
        QPoint(int(std::floor(r.left() * scale.x())), int(std::floor(r.top() * scale.y()))),
        QPoint(int(std::ceil(r.right() * scale.x())) - 1, int(std::ceil(r.bottom() * scale.y())) - 1));
    return pixels.intersected(m_shot.rect());
}

QRectF ScreenOverlay::windowRect(const QRect& pixels) const
{
    const QPointF scale = deviceScale();
    return {pixels.x() / scale.x(), pixels.y() / scale.y(), pixels.width() / scale.x(),
            pixels.height() / scale.y()};
}

void ScreenOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_shot, m_shot.rect());
}

void ScreenOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Q_EMIT cancelled();
    else
        QWidget::keyPressEvent(event);
}
