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
    : QAbstractButton(parent), m_tint(std::move(tint))
{
    setText(title);
    setFont(Theme::font(11, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QColor ChipButton::textColor() const
{
    if (m_tint)
        return *m_tint;
    return m_hover ? Theme::text() : Theme::mute();
}

QColor ChipButton::fillColor() const
{
    if (m_tint)
        return Capsule::withOpacity(*m_tint, 0.16);
    return Theme::grey(m_hover ? 0.17 : 0.11);
}

QSize ChipButton::sizeHint() const
{
    return {Capsule::textWidth(font(), text()) + 2 * kPadding, kHeight};
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Capsule::fill(painter, rect(), fillColor());
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ChipButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ChipButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool ChipButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos); // the whole capsule
}
