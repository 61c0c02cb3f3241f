#pragma once

#include "notch/NotchTab.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class TabPrefs;

// The "Tabs" grid: for every tab whether it shows, goes live and alerts. It keeps nothing of
// its own: every box reads the tab preferences again whenever they change, and a click
// writes through at once.
class TabsTable : public QWidget
{
    Q_OBJECT

public:
    enum class Column
    {
        show,
        live,
        alerts,
    };

    explicit TabsTable(TabPrefs& prefs, QWidget* parent = nullptr);

    // The section's footer.
    static QString note();
    // The tooltip of a tab's Live or Alerts box; empty where the tab has none.
    static QString liveHelp(NotchTab tab);
    static QString alertsHelp(NotchTab tab);

    // The box of a tab in a column; null where the cell is a dash.
    QCheckBox* box(NotchTab tab, Column column) const;
    // The dash of a tab without Live or Alerts; null where the cell is a box.
    QLabel* dash(NotchTab tab, Column column) const;

private:
    void refresh();
    // One Live or Alerts cell: a box when the tab has the feature, else a dash.
    QWidget* cell(NotchTab tab, Column column, bool has, const QString& help, std::function<void(bool)> set);

    TabPrefs& m_prefs;
    QGridLayout* m_grid;
    static int key(NotchTab tab, Column column) { return int(tab) * 3 + int(column); }

    QHash<int, QCheckBox*> m_boxes;
    QHash<int, QLabel*> m_dashes;
};
