/*
 * A fixed-size button that paints an icon over a round highlight. Its colours are worked out
 * during painting from the hover state and the big flag, so only a new symbol needs an explicit
 * repaint here.
 */
#include "home/ControlButton.h"

#include "ui/Capsule.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>

ControlButton::ControlButton(const QString& symbol, bool big, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_symbol(symbol), m_big(big)
{
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // An empty function is not connected, since calling it would throw.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void ControlButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

QColor ControlButton::glyphColor() const
{
    // Big glyphs have the full text colour at all times, others only under the pointer.
    return m_big || hovered() ? Theme::text() : Theme::mute();
}

QColor ControlButton::circleColor() const
{
    return hovered() ? Capsule::withOpacity(Qt::white, 0.10) : QColor(Qt::transparent);
}

void ControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the circle, so it stays round and centred.
    const double diameter = std::min(width(), height());
    const QRectF circle((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circleColor());
    painter.drawEllipse(circle);

    const int side = Icon::side(m_symbol, glyphSize());
    // Rendered for the screen's pixel ratio to stay sharp when scaled.
    const QPixmap glyph = Icon::render(m_symbol, side, glyphColor(), devicePixelRatioF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), glyph);
}
