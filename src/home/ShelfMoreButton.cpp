/*
 * Draws a rounded square holding either the number of files left out or a chevron. setLeftOut
 * stores the count and asks for a repaint, and paintEvent picks the content from it.
 */
#include "home/ShelfMoreButton.h"

#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

ShelfMoreButton::ShelfMoreButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(QStringLiteral("Open the Shelf"));
}

void ShelfMoreButton::setLeftOut(int count)
{
    if (count == m_leftOut)
        return;
    m_leftOut = count;
    update();
}

QString ShelfMoreButton::label() const
{
    // Zero or less gives a null string, the same test by which paintEvent falls through to the
    // chevron.
    return m_leftOut > 0 ? QStringLiteral("+%1").arg(m_leftOut) : QString();
}

void ShelfMoreButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), 8, 8);
    painter.fillPath(shape, Theme::raised());
    if (m_leftOut > 0) {
        painter.setFont(Theme::font(12, QFont::Medium));
        painter.setPen(Theme::mute());
        painter.drawText(rect(), Qt::AlignCenter, label());
        return;
    }
    const QString chevron = QStringLiteral("chevron.right");
    const int side = Icon::side(chevron, 11);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dividing by 2.0 keeps the half: a side of 11 in a width of 40 starts at 14.5.
    painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0),
                       Icon::render(chevron, side, Theme::mute(), devicePixelRatioF()));
}

bool ShelfMoreButton::hitButton(const QPoint& pos) const
{
    // The corners outside the painted rounding count as hits too.
    return rect().contains(pos); // the whole square
}
