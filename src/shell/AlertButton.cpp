/*
 * A button of fixed size that paints itself as a capsule. idealSize() works from the title alone,
 * so a layout can reserve room before a button exists, and the constructor gives the widget that
 * same size.
 */
#include "shell/AlertButton.h"

#include "ui/Theme.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

AlertButton::AlertButton(const QString& title, bool primary, QWidget* parent)
    : HoverButton(parent), m_primary(primary)
{
    setText(title);
    setFont(Theme::font(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Has to follow setText(), because sizeHint() measures the current text. A title set later
    // would not resize the button.
    setFixedSize(sizeHint());
}

QSize AlertButton::idealSize(const QString& title)
{
    // Must be the font the constructor sets, or the painted title would not match its measured
    // room.
    const QFontMetricsF metrics(Theme::font(12, QFont::Medium));
    return {int(std::ceil(metrics.horizontalAdvance(title))) + 24, int(std::ceil(metrics.height())) + 8};
}

QSize AlertButton::sizeHint() const
{
    return idealSize(text());
}

QColor AlertButton::fill() const
{
    if (m_primary)
        return hovered() ? QColor(Qt::white) : Palette::text();
    return Theme::grey(hovered() ? 0.22 : 0.16);
}

QColor AlertButton::textColour() const
{
    return m_primary ? QColor(Qt::black) : Palette::text();
}

void AlertButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    const QRectF capsule(rect());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(textColour());
    painter.setFont(font());
    painter.drawText(capsule, Qt::AlignCenter, text());
}
