#pragma once

#include "notch/NotchTab.h"
#include "ui/CircleButton.h"

// One button of the tab bar: the tab's icon, a grey circle while selected or under the
// pointer, and a small attention dot at its top-right corner while the tab wants the user's eye.
class TabButton : public CircleButton
{
    Q_OBJECT

public:
    explicit TabButton(NotchTab tab, QWidget* parent = nullptr);

    NotchTab tab() const { return m_tab; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool dot() const { return m_dot; }
    void setDot(bool dot);

    QColor glyphColor() const override;
    QColor fillColor() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintExtras(QPainter& painter) override;

private:
    NotchTab m_tab;
    bool m_selected = false;
    bool m_dot = false;
};
