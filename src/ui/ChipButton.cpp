/*
 * Draws a capsule text button through static functions that get the title, tint and hover state as
 * arguments; the widget's own methods pass in its current state. A delegate that calls the same
 * functions gets the same font, colours and size. The widget has a fixed size measured from its
 * title, so the two must change together.
 */
#include "ui/ChipButton.h"

#include "ui/Capsule.h"
#include "ui/Theme.h"

#include <QPainter>

namespace {
constexpr int kHeight = 20;
constexpr int kPadding = 9;
} // namespace

ChipButton::ChipButton(const QString& title, std::optional<QColor> tint, std::function<void()> action,
                       QWidget* parent)
    : HoverButton(parent), m_tint(std::move(tint))
{
    setText(title);
    setFont(titleFont());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // sizeHint() measures text(), so the title has to be set by now.
    setFixedSize(sizeHint());
    // An empty std::function would throw when called, so it is not connected; clicked() still
    // reaches other listeners.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QFont ChipButton::titleFont()
{
    return Theme::font(11, QFont::Medium);
}

QColor ChipButton::textColor(const std::optional<QColor>& tint, bool hovered)
{
    if (tint)
        return *tint;
    return hovered ? Theme::text() : Theme::mute();
}

QColor ChipButton::fillColor(const std::optional<QColor>& tint, bool hovered)
{
    if (tint)
        return Capsule::withOpacity(*tint, 0.16);
    return Theme::grey(hovered ? 0.17 : 0.11);
}

QSize ChipButton::size(const QString& title)
{
    // A title 40 points wide gives a chip of 40 + 2 * 9 = 58 by 20.
    return {Capsule::textWidth(titleFont(), title) + 2 * kPadding, kHeight};
}

void ChipButton::paint(QPainter& painter, const QRectF& rect, const QString& title, const std::optional<QColor>& tint,
                       bool hovered)
{
    Capsule::fill(painter, rect, fillColor(tint, hovered));
    // A delegate's own pen and font come back after the title is drawn.
    painter.save();
    painter.setPen(textColor(tint, hovered));
    painter.setFont(titleFont());
    painter.drawText(rect, Qt::AlignCenter, title);
    painter.restore();
}

void ChipButton::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    update();
}

QColor ChipButton::textColor() const
{
    return textColor(m_tint, hovered());
}

QColor ChipButton::fillColor() const
{
    return fillColor(m_tint, hovered());
}

void ChipButton::setTitle(const QString& title)
{
    if (title == text())
        return;
    setText(title);
    setFixedSize(sizeHint());
}

void ChipButton::setTint(std::optional<QColor> tint)
{
    if (tint == m_tint)
        return;
    m_tint = std::move(tint);
    update();
}

QSize ChipButton::sizeHint() const
{
    return size(text());
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Set on the painter before paint(), so it dims the capsule and the title alike.
    painter.setOpacity(m_opacity);
    paint(painter, rect(), text(), m_tint, hovered());
}
