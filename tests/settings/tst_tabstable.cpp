/*
 * Checks that the table of tab checkboxes and the preferences behind it stay in step both ways:
 * clicks reach TabPrefs and QSettings, and changes made on TabPrefs reach the boxes. A test
 * creates the TabPrefs first, builds a TabsTable on it, shows it and then clicks. The boxes are no
 * plain mirror of the store: hiding a tab unchecks its live and alerts boxes while the stored
 * choices stay as they were.
 */
#include "TestMain.h"
#include "notch/TabPrefs.h"
#include "settings/TabsTable.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>

namespace {

using Column = TabsTable::Column;

// Sends a real mouse event instead of calling setChecked(), so a disabled box ignores it as it
// would for a user.
void click(QCheckBox& box)
{
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
}

} // namespace

class TabsTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The choices are kept in QSettings, so one test's unchecked boxes would otherwise be the next
    // one's starting state.
    void init() { QSettings().clear(); }

    // Relies on the defaults of an empty store, where every box is checked. A live or alerts cell
    // holds either a box or a dash, and the lookup for the other one returns null.
    void everyTabWithItsBoxesAndDashes()
    {
        TabPrefs prefs;
        TabsTable table(prefs);
        table.show();
        for (NotchTab tab : NotchTabs::all()) {
            QCheckBox* show = table.box(tab, Column::show);
            QVERIFY(show);
            QVERIFY(show->isChecked());
            QVERIFY(show->isEnabled());
            QCOMPARE(show->toolTip(), QStringLiteral("Show the %1 tab").arg(NotchTabs::title(tab)));
            for (Column column : {Column::live, Column::alerts}) {
                const bool has = column == Column::live ? NotchTabs::hasLive(tab) : NotchTabs::hasAlerts(tab);
                const QString help =
                    column == Column::live ? TabsTable::liveHelp(tab) : TabsTable::alertsHelp(tab);
                // The help text doubles as a marker: it is empty exactly for the tabs that have
                // nothing to switch in that column.
                QCOMPARE(!help.isEmpty(), has);
                if (has) {
                    QVERIFY(!table.dash(tab, column));
                    QCOMPARE(table.box(tab, column)->toolTip(), help);
                    QVERIFY(table.box(tab, column)->isChecked());
                } else {
                    QVERIFY(!table.box(tab, column));
                    QCOMPARE(table.dash(tab, column)->text(), QStringLiteral("\u2013"));
                    QCOMPARE(table.dash(tab, column)->toolTip(),
                             QStringLiteral("Nothing to show for this tab"));
                }
            }
        }
        // The tooltip uses the tab's title, which can differ from the enumerator's name, as it
        // does here.
        QCOMPARE(table.box(NotchTab::claude, Column::show)->toolTip(), QStringLiteral("Show the Agents tab"));
        QCOMPARE(table.box(NotchTab::home, Column::live)->toolTip(),
                 QStringLiteral("Song artwork and level bars while music plays"));
        QVERIFY(table.dash(NotchTab::home, Column::alerts));
        QVERIFY(table.dash(NotchTab::shelf, Column::live));
        // The rows follow the tab bar's order.
        int y = -1;
        for (NotchTab tab : NotchTabs::all()) {
            // Strictly greater, so two tabs on one row would fail too; y starts at -1 to let the
            // first row sit at 0.
            QVERIFY(table.box(tab, Column::show)->y() > y);
            y = table.box(tab, Column::show)->y();
        }
    }

    void theLastTabCannotBeHidden()
    {
        TabPrefs prefs;
        TabsTable table(prefs);
        table.show();
        // Unchecks all tabs but Note one after the other; Note's own box is not touched, so its
        // change of state below comes from the others.
        for (NotchTab tab : NotchTabs::all()) {
            if (tab != NotchTab::note)
                click(*table.box(tab, Column::show));
        }
        QCOMPARE(prefs.visibleTabs(), QList<NotchTab>{NotchTab::note});
        QCheckBox* last = table.box(NotchTab::note, Column::show);
        QVERIFY(last->isChecked());
        QVERIFY(!last->isEnabled());
        QCOMPARE(last->toolTip(), QStringLiteral("At least one tab has to stay"));
        for (NotchTab tab : NotchTabs::all()) {
            if (tab == NotchTab::note)
                continue;
            QVERIFY(!table.box(tab, Column::show)->isChecked());
            // The lock is on the one remaining tab; the hidden ones must stay clickable, or there
            // would be no way back.
            QVERIFY(table.box(tab, Column::show)->isEnabled());
            QCOMPARE(table.box(tab, Column::show)->toolTip(),
                     QStringLiteral("Show the %1 tab").arg(NotchTabs::title(tab)));
            // A dash looks the same whether its tab shows or not.
            if (QLabel* dash = table.dash(tab, Column::alerts))
                QVERIFY(dash->isEnabled());
        }
        // A click on the disabled box does nothing.
        click(*last);
        QCOMPARE(prefs.visibleTabs(), QList<NotchTab>{NotchTab::note});
        // Showing a second tab makes the box usable again.
        click(*table.box(NotchTab::home, Column::show));
        // The lock goes by how many tabs are visible: with Home and Note both shown, either may be
        // hidden again.
        QVERIFY(last->isEnabled());
        QCOMPARE(last->toolTip(), QStringLiteral("Show the Note tab"));
    }

    void hidingFocusAndShowingItAgainRestoresItsBoxes()
    {
        TabPrefs prefs;
        prefs.setAlerts(NotchTab::focus, false); // the user's earlier choice: live on, alerts off
        // Built after the choice was made, so the table has to read it from the store at the
        // start.
        TabsTable table(prefs);
        table.show();
        // Both pointers are used across the hiding and showing below, so the table has to update
        // its boxes in place, not replace them.
        QCheckBox* live = table.box(NotchTab::focus, Column::live);
        QCheckBox* alerts = table.box(NotchTab::focus, Column::alerts);
        QVERIFY(live->isChecked());
        QVERIFY(!alerts->isChecked());

        click(*table.box(NotchTab::focus, Column::show));
        QVERIFY(prefs.hidden().contains(NotchTab::focus));
        QVERIFY(!live->isChecked());
        QVERIFY(!alerts->isChecked());
        QVERIFY(!live->isEnabled());
        QVERIFY(!alerts->isEnabled());
        // The box is unchecked but noLive() does not list the tab; writing the unchecked state
        // through would lose what has to come back below.
        QVERIFY(!prefs.noLive().contains(NotchTab::focus)); // the choice itself is kept
        QVERIFY(prefs.noAlerts().contains(NotchTab::focus));

        click(*table.box(NotchTab::focus, Column::show));
        // The two boxes come back different, which shows that the stored choices are restored and
        // not a common default.
        QVERIFY(live->isChecked());
        QVERIFY(!alerts->isChecked());
        QVERIFY(live->isEnabled());
        QVERIFY(alerts->isEnabled());
    }

    void clicksWriteThroughAndTheTableFollowsTheStore()
    {
        TabPrefs prefs;
        TabsTable table(prefs);
        table.show();
        click(*table.box(NotchTab::claude, Column::live));
        QVERIFY(!prefs.live(NotchTab::claude));
        QVERIFY(prefs.alerts(NotchTab::claude)); // the other choices stay
        QVERIFY(!prefs.hidden().contains(NotchTab::claude));
        // The store lists what is switched off, so an empty one means everything is on, and
        // turning off live for one tab leaves a list with one name.
        QCOMPARE(QSettings().value(QStringLiteral("tabs.noLive")).toStringList(), QStringList{"claude"});
        click(*table.box(NotchTab::shelf, Column::alerts));
        QVERIFY(!prefs.alerts(NotchTab::shelf));

        // A change made elsewhere (the other tab preferences' users) shows at once.
        prefs.setShows(NotchTab::qr, false);
        // Nothing refreshes the table or runs the event loop in between, so the box has to follow
        // within the setter's call.
        QVERIFY(!table.box(NotchTab::qr, Column::show)->isChecked());
        // Undoes through the store what the first click did through the box.
        prefs.setLive(NotchTab::claude, true);
        QVERIFY(table.box(NotchTab::claude, Column::live)->isChecked());
    }
};

KESTRUM_TEST_MAIN(TabsTableTest)
#include "tst_tabstable.moc"
