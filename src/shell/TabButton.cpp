#include "shell/TabButton.h"

#include "ui/Theme.h"

#include <QPainter>

TabButton::TabButton(NotchTab tab, QWidget* parent) : CircleButton(NotchTabs::symbol(tab), parent), m_tab(tab)
{
    setObjectName(QStringLiteral("tab-") + NotchTabs::rawValue(tab));
    setToolTip(NotchTabs::title(tab));
    setAccessibleName(NotchTabs::title(tab));
}

void TabButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TabButton::setDot(bool dot)
{
    if (m_dot == dot)
        return;
    m_dot = dot;
    update();
}

QColor TabButton::glyphColor() const
{
    return m_selected || hovered() ? Palette::text() : Palette::faint();
}

QColor TabButton::fillColor() const
{
    if (m_selected)
        return Theme::grey(0.20);
    if (hovered())
        return Theme::grey(0.12);
    return Qt::transparent; // black on the black notch
}

bool TabButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos); // the whole square, not only the circle
}

void TabButton::paintExtras(QPainter& painter)
{
    if (!m_dot)
        return;
    // 6 points across, set against the top-right corner and moved 3 points left and 3 down,
    // with a black ring on its edge.
    constexpr double kDiameter = 6;
    const QPointF centre(width() - kDiameter / 2 - 3, kDiameter / 2 + 3);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Palette::warn());
    painter.drawEllipse(centre, kDiameter / 2, kDiameter / 2);
}
