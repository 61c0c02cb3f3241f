/*
 * Lays out one row per tab: icon and title, then a Show box, then a Live and an Alerts cell that
 * hold either a box or a dash. Clicks go out through the setters of TabPrefs, and its changed
 * signal runs refresh, which sets the boxes from the preferences. Boxes and dashes are filed in
 * two hashes under one number per tab and column, so a lookup that gives null tells that the cell
 * is of the other kind.
 */
#include "settings/TabsTable.h"

#include "notch/TabPrefs.h"
#include "settings/Form.h"
#include "ui/Icon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

TabsTable::TabsTable(TabPrefs& prefs, QWidget* parent) : QWidget(parent), m_prefs(prefs)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(18);
    m_grid->setVerticalSpacing(10);

    const QStringList headers{QString(), QStringLiteral("Show"), QStringLiteral("Live"),
                              QStringLiteral("Alerts")};
    // Column 0 holds the tab titles and has no header, so the loop starts at 1. Row 0 is taken by
    // the headers, which is why the tabs start at row 1.
    for (int column = 1; column < headers.size(); ++column) {
        QLabel* header = Form::caption(headers.at(column), this);
        header->setWordWrap(false);
        m_grid->addWidget(header, 0, column, Qt::AlignHCenter);
    }

    int row = 1;
    for (NotchTab tab : NotchTabs::all()) {
        auto* label = new QWidget(this);
        auto* labelLayout = new QHBoxLayout(label);
        labelLayout->setContentsMargins(0, 0, 0, 0);
        labelLayout->setSpacing(8);
        auto* icon = new Icon(NotchTabs::symbol(tab), 13, QFont::Normal, label);
        labelLayout->addWidget(icon);
        auto* title = new QLabel(NotchTabs::title(tab), label);
        labelLayout->addWidget(title, 1);
        m_grid->addWidget(label, row, 0);

        auto* show = new QCheckBox(this);
        show->setAccessibleName(NotchTabs::title(tab) + QStringLiteral(": Show"));
        // The clicked signal comes from the user and not from setChecked, so refresh can set the
        // box without writing the preference back.
        connect(show, &QCheckBox::clicked, this, [this, tab](bool on) { m_prefs.setShows(tab, on); });
        // The key is the tab's number times 3 plus the column's: tab 2 with Live (1) gives 7. With
        // three columns no two cells share a key; a fourth column would need a larger factor.
        m_boxes.insert(key(tab, Column::show), show);
        m_grid->addWidget(show, row, 1, Qt::AlignHCenter);

        m_grid->addWidget(cell(tab, Column::live, NotchTabs::hasLive(tab), liveHelp(tab),
                               [this, tab](bool on) { m_prefs.setLive(tab, on); }),
                          row, 2, Qt::AlignHCenter);
        m_grid->addWidget(cell(tab, Column::alerts, NotchTabs::hasAlerts(tab), alertsHelp(tab),
                               [this, tab](bool on) { m_prefs.setAlerts(tab, on); }),
                          row, 3, Qt::AlignHCenter);
        ++row;
    }
    // The title column takes what is left.
    m_grid->setColumnStretch(0, 1);
    // Needs every row in place, since it uses each tab's Show box without a null check.
    refresh();
    connect(&m_prefs, &TabPrefs::changed, this, &TabsTable::refresh);
}

QString TabsTable::note()
{
    return QStringLiteral(
        "Live: the tab can take over the notch while something runs. Alerts: the tab can pop "
        "up a message. Hiding a tab turns both off.");
}

QString TabsTable::liveHelp(NotchTab tab)
{
    // Chooses only the text. Whether there is a box comes from NotchTabs::hasLive, so a tab with
    // Live but no case here would get a box with an empty tooltip.
    switch (tab) {
    case NotchTab::home:
        return QStringLiteral("Song artwork and level bars while music plays");
    case NotchTab::focus:
        return QStringLiteral("The timer while a session runs");
    case NotchTab::claude:
        return QStringLiteral("What your coding agent is doing while it works");
    default:
        return {};
    }
}

QString TabsTable::alertsHelp(NotchTab tab)
{
    switch (tab) {
    case NotchTab::shelf:
        return QStringLiteral("New screenshots and finished downloads");
    case NotchTab::focus:
        return QStringLiteral("A chime when a session or break ends");
    case NotchTab::claude:
        return QStringLiteral("Permission requests, and when an agent finishes");
    default:
        return {};
    }
}

QCheckBox* TabsTable::box(NotchTab tab, Column column) const
{
    // A missing key gives a default-constructed pointer, which is null.
    return m_boxes.value(key(tab, column));
}

QLabel* TabsTable::dash(NotchTab tab, Column column) const
{
    return m_dashes.value(key(tab, column));
}

QWidget* TabsTable::cell(NotchTab tab, Column column, bool has, const QString& help,
                         std::function<void(bool)> set)
{
    // Without the feature, help and set go unused and the cell has nothing to click.
    if (!has) {
        auto* dash = new QLabel(QStringLiteral("\u2013"), this);
        Form::setForeground(*dash, Form::tertiary(*dash));
        dash->setToolTip(QStringLiteral("Nothing to show for this tab"));
        m_dashes.insert(key(tab, column), dash);
        return dash;
    }
    auto* box = new QCheckBox(this);
    box->setToolTip(help);
    // Tells Live from Alerts only, as the Show boxes are made in the constructor.
    box->setAccessibleName(NotchTabs::title(tab) +
                           (column == Column::live ? QStringLiteral(": Live") : QStringLiteral(": Alerts")));
    connect(box, &QCheckBox::clicked, this, std::move(set));
    m_boxes.insert(key(tab, column), box);
    return box;
}

void TabsTable::refresh()
{
    const int visible = int(m_prefs.visibleTabs().size());
    for (NotchTab tab : NotchTabs::all()) {
        const bool shown = !m_prefs.hidden().contains(tab);
        QCheckBox* show = box(tab, Column::show);
        // Silences the box until this pass of the loop ends, so no slot hears a change made from
        // code.
        const QSignalBlocker blockShow(show);
        show->setChecked(shown);
        // With one visible tab, its own box is locked while those of the hidden tabs stay usable,
        // so another can be shown first. With two visible, neither is locked.
        const bool last = shown && visible < 2;
        show->setEnabled(!last);
        show->setToolTip(last ? QStringLiteral("At least one tab has to stay")
                              : QStringLiteral("Show the %1 tab").arg(NotchTabs::title(tab)));
        if (QCheckBox* live = box(tab, Column::live)) {
            const QSignalBlocker blocker(live);
            // A hidden tab's box still displays what the preferences answer; it is only disabled.
            live->setChecked(m_prefs.live(tab));
            live->setEnabled(shown);
        }
        if (QCheckBox* alerts = box(tab, Column::alerts)) {
            const QSignalBlocker blocker(alerts);
            alerts->setChecked(m_prefs.alerts(tab));
            alerts->setEnabled(shown);
        }
    }
}
