#pragma once

#include "notch/NotchTab.h"

#include <QList>
#include <QWidget>

#include <functional>

class NotchModel;
class QHBoxLayout;
class QSpacerItem;
class TabButton;
class TabPrefs;

// The open panel's top row: the tab bar on the left, a gap that keeps both groups clear of
// the notch, and the quick controls on the right.
class OpenHeader : public QWidget
{
    Q_OBJECT

public:
    // `choose` is what a tab button's click does. Without preferences every tab shows.
    OpenHeader(NotchModel& model, TabPrefs* prefs, std::function<void(NotchTab)> choose, QWidget* parent = nullptr);

    const QList<TabButton*>& tabButtons() const { return m_tabs; }
    TabButton* tabButton(NotchTab tab) const;
    // The gap's least width: the notch's width and 16 points.
    int gapWidth() const;
    // The quick controls' row, right of the gap.
    QHBoxLayout& controls() const { return *m_controls; }

private:
    void rebuildTabs();
    void refreshTabs();
    void refreshGap();

    NotchModel& m_model;
    TabPrefs* m_prefs;
    std::function<void(NotchTab)> m_choose;
    QHBoxLayout* m_tabBar;
    QSpacerItem* m_gap;
    QHBoxLayout* m_controls;
    QList<TabButton*> m_tabs;
};
