/*
 * Covers the tab preferences: which tabs show, and which may go live or raise alerts. TabPrefs
 * reads its choices from QSettings when it is made and writes them back in its setters, so the
 * tests look at both the object and the stored lists. What is stored are the exceptions, tabs
 * hidden or silenced, so empty settings mean that everything is on.
 */
#include "TestMain.h"
#include "notch/TabPrefs.h"

#include <QSettings>
#include <QSignalSpy>

class TabPrefsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The settings outlive a single test, so without this one test's choices would be the next
    // one's starting point.
    void init() { QSettings().clear(); }

    void freshInstallShowsEverything()
    {
        TabPrefs prefs;
        QCOMPARE(prefs.visibleTabs(), NotchTabs::all());
        QVERIFY(prefs.live(NotchTab::focus));
        QVERIFY(prefs.alerts(NotchTab::shelf));
        QVERIFY(!prefs.live(NotchTab::shelf)); // the shelf has no live display
        QVERIFY(!prefs.alerts(NotchTab::home)); // home raises no alerts
    }

    void choicesPersistAcrossInstances()
    {
        {
            // The inner block ends this instance before the second is made, so the second can know
            // the choices only from the settings.
            TabPrefs prefs;
            QSignalSpy changes(&prefs, &TabPrefs::changed);
            prefs.setShows(NotchTab::qr, false);
            prefs.setShows(NotchTab::claude, false);
            prefs.setLive(NotchTab::home, false);
            prefs.setAlerts(NotchTab::shelf, false);
            QCOMPARE(changes.count(), 4);
        }
        // The stored order is fixed and not that of the calls: qr was hidden first but comes
        // second.
        QCOMPARE(QSettings().value(QStringLiteral("tabs.hidden")).toStringList(),
                 (QStringList{QStringLiteral("claude"), QStringLiteral("qr")}));
        TabPrefs again;
        QCOMPARE(again.hidden(), (QSet<NotchTab>{NotchTab::qr, NotchTab::claude}));
        QCOMPARE(again.noLive(), QSet<NotchTab>{NotchTab::home});
        QCOMPARE(again.noAlerts(), QSet<NotchTab>{NotchTab::shelf});
        QVERIFY(!again.live(NotchTab::home));
        QVERIFY(!again.alerts(NotchTab::shelf));
    }

    void theLastVisibleTabStays()
    {
        TabPrefs prefs;
        for (NotchTab tab : NotchTabs::all()) {
            if (tab != NotchTab::note)
                prefs.setShows(tab, false);
        }
        QCOMPARE(prefs.visibleTabs(), QList<NotchTab>{NotchTab::note});
        // Removed behind the object's back, so that the key can only return if the refused call
        // below writes it.
        QSettings().remove(QStringLiteral("tabs.hidden"));
        prefs.setShows(NotchTab::note, false);
        QCOMPARE(prefs.visibleTabs(), QList<NotchTab>{NotchTab::note});
        QVERIFY(QSettings().contains(QStringLiteral("tabs.hidden"))); // rewritten all the same

        prefs.setShows(NotchTab::qr, false); // already hidden: stays hidden
        QVERIFY(prefs.hidden().contains(NotchTab::qr));
    }

    void unknownAndWrongStoredValuesAreSkipped()
    {
        // An unknown name is dropped while the valid ones around it are kept.
        QSettings().setValue(QStringLiteral("tabs.hidden"),
                             QStringList{QStringLiteral("qr"), QStringLiteral("bogus"), QStringLiteral("home")});
        // A value of the wrong type reads as an empty set, and so does the capitalised name below,
        // since stored names are lower case.
        QSettings().setValue(QStringLiteral("tabs.noLive"), 42);
        QSettings().setValue(QStringLiteral("tabs.noAlerts"), QStringLiteral("Shelf"));
        TabPrefs prefs;
        QCOMPARE(prefs.hidden(), (QSet<NotchTab>{NotchTab::home, NotchTab::qr}));
        QVERIFY(prefs.noLive().isEmpty());
        QVERIFY(prefs.noAlerts().isEmpty());
        // Hides nothing new, but the write that follows replaces the stored list, and the unknown
        // name is gone from it.
        prefs.setShows(NotchTab::note, true);
        QCOMPARE(QSettings().value(QStringLiteral("tabs.hidden")).toStringList(),
                 (QStringList{QStringLiteral("home"), QStringLiteral("qr")}));
    }

    void hidingATabSilencesItWithoutTouchingItsSwitches()
    {
        TabPrefs prefs;
        prefs.setShows(NotchTab::focus, false);
        // Whether a tab may go live depends on its own switch and on being visible. The switches
        // stay untouched, so showing the tab again brings back the earlier answers.
        QVERIFY(!prefs.live(NotchTab::focus));
        QVERIFY(!prefs.alerts(NotchTab::focus));
        QVERIFY(prefs.noLive().isEmpty());
        QVERIFY(prefs.noAlerts().isEmpty());
        prefs.setShows(NotchTab::focus, true);
        QVERIFY(prefs.live(NotchTab::focus));
        QVERIFY(prefs.alerts(NotchTab::focus));
    }

    void visibleTabsKeepTheirOrder()
    {
        TabPrefs prefs;
        prefs.setShows(NotchTab::tasks, false);
        prefs.setShows(NotchTab::home, false);
        prefs.setShows(NotchTab::tasks, true);
        // Tasks was hidden and shown again and returns to its old place before focus, not to the
        // end. Home is still hidden and so is absent.
        const QList<NotchTab> expected{NotchTab::shelf, NotchTab::clipboard, NotchTab::tasks, NotchTab::focus,
                                       NotchTab::claude, NotchTab::color, NotchTab::qr, NotchTab::note};
        QCOMPARE(prefs.visibleTabs(), expected);
    }
};

KESTRUM_TEST_MAIN(TabPrefsTest)
#include "tst_tabprefs.moc"
