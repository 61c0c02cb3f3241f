/*
 * Paints a capsule with centred text and takes its size from the title and the font. Hover and the
 * primary flag choose the fill, and the opacity applies to fill and text alike.
 */
#include "ui/PillButton.h"

#include "ui/Capsule.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kSidePadding = 14;
constexpr int kTopPadding = 8;
} // namespace

PillButton::PillButton(const QString& title, bool primary, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_primary(primary)
{
    setText(title);
    setFont(Theme::font(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty function is not connected, since calling one would throw.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QColor PillButton::textColor() const
{
    return m_primary ? QColor(Qt::black) : Theme::text();
}

QColor PillButton::fillColor() const
{
    if (m_primary)
        return hovered() ? QColor(Qt::white) : Theme::text();
    return Theme::grey(hovered() ? 0.17 : 0.13);
}

void PillButton::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    update();
}

QSize PillButton::sizeHint() const
{
    // Rounded up so that a fractional line height is not cut short.
    const int lineHeight = int(std::ceil(QFontMetricsF(font()).height()));
    return {Capsule::textWidth(font(), text()) + 2 * kSidePadding, lineHeight + 2 * kTopPadding};
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // A disabled pill keeps its look; its caller dims it as it sees fit.
    Capsule::fill(painter, rect(), fillColor());
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void PillButton::changeEvent(QEvent* event)
{
    // The size hint depends on the font, and with a fixed size policy the layout has to be told to
    // ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}
