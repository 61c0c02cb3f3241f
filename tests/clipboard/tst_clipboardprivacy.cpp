/*
 * Checks when a copy is to be blocked, and how the pause switch and the list of ignored
 * applications are stored and changed. A fake workspace says which application is in front and
 * announces switches, and a clock moved by hand decides how long ago the last switch was, so no
 * test really waits. Settings and workspace are emptied before each test and each data row, while
 * the clock runs on. A second ClipboardPrivacy built on the same settings plays the part of the
 * next start.
 */
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "clipboard/ClipboardPrivacy.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace {

// The id fills both text fields, so a differing name such as "Chat" in a result must come from a
// desktop file. With the default pid two applications differ by id alone.
RunningApp app(const QString& id, qint64 pid = 1000)
{
    return RunningApp{id, id, pid};
}

// An installed application whose icon is a file of its own.
void installDesktopFile(const QString& id, const QByteArray& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QDir().mkpath(folder);
    const QString icon = folder + QLatin1Char('/') + id + QStringLiteral(".png");
    // A new QImage holds undefined pixels until it is filled.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(icon));
    QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The icon is given as an absolute path, so finding it does not depend on an installed icon
    // theme.
    file.write("[Desktop Entry]\nType=Application\nName=" + name + "\nIcon=" + QFile::encodeName(icon) + "\nExec=true\n");
}

// Keeps the order of the list, so comparing the result checks the sorting too.
QStringList names(const QList<ClipboardPrivacy::IgnoredApp>& apps)
{
    QStringList list;
    for (const auto& app : apps)
        list.append(app.name);
    return list;
}

QStringList ids(const QList<ClipboardPrivacy::IgnoredApp>& apps)
{
    QStringList list;
    for (const auto& app : apps)
        list.append(app.id);
    return list;
}

} // namespace

class ClipboardPrivacyTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    FakeWorkspace workspace;

private Q_SLOTS:
    // Runs once, before the first test. "atlas" is in small letters on purpose: a plain comparison
    // by character code would sort it after "Zebra", which candidates() would notice.
    void initTestCase()
    {
        installDesktopFile(QStringLiteral("org.kestrumtest.Chat"), "Chat");
        installDesktopFile(QStringLiteral("org.kestrumtest.Atlas"), "atlas");
        installDesktopFile(QStringLiteral("org.kestrumtest.Zebra"), "Zebra");
    }

    // Runs before each data row as well. Without the clearing, a pause or an ignored id stored by
    // one test would block copies in the next.
    void init()
    {
        QSettings().clear();
        workspace.front = std::nullopt;
        workspace.apps.clear();
    }

    void blocksCopyNow_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QStringList>("ignored");
        QTest::addColumn<QString>("before");    // in front when the rules start; empty: nothing
        QTest::addColumn<QString>("switchTo");  // the application switched to; empty: no switch
        QTest::addColumn<int>("msAfterSwitch"); // when the copy is made
        QTest::addColumn<bool>("blocks");

        const QStringList none;
        const QStringList chat{QStringLiteral("org.kestrumtest.Chat")};
        QTest::newRow("ordinary app") << false << chat << "org.gnome.TextEditor" << "" << 0 << false;
        QTest::newRow("paused") << true << none << "org.gnome.TextEditor" << "" << 0 << true;
        QTest::newRow("paused, nothing in front") << true << none << "" << "" << 0 << true;
        QTest::newRow("nothing in front") << false << chat << "" << "" << 0 << false;
        QTest::newRow("ignored app in front, other case") << false << chat << "ORG.kestrumtest.chat" << "" << 0 << true;
        // From here the ignored list is empty in the password manager rows, so a block must come
        // from what ClipboardPrivacy knows by itself.
        QTest::newRow("password manager") << false << none << "com.1password.1password" << "" << 0 << true;
        QTest::newRow("password manager, capitals") << false << none << "COM.apple.KeychainAccess" << "" << 0 << true;
        QTest::newRow("Linux password manager") << false << none << "org.keepassxc.KeePassXC" << "" << 0 << true;
        QTest::newRow("Linux password manager by class") << false << none << "Bitwarden" << "" << 0 << true;
        QTest::newRow("switched to a password manager") << false << none << "org.gnome.TextEditor"
                                                        << "com.bitwarden.desktop" << 5000 << true;
        QTest::newRow("left a password manager 1 s ago") << false << none << "com.1password.1password"
                                                         << "org.gnome.TextEditor" << 1000 << true;
        // This row and the next pin the limit after leaving a blocked application: 1499 ms later a
        // copy is still blocked, at 1500 ms it no longer is.
        QTest::newRow("left a password manager 1.499 s ago") << false << none << "org.keepassxc.KeePassXC"
                                                             << "org.gnome.TextEditor" << 1499 << true;
        QTest::newRow("left a password manager 1.5 s ago") << false << none << "org.keepassxc.KeePassXC"
                                                           << "org.gnome.TextEditor" << 1500 << false;
        QTest::newRow("left a password manager 2 s ago") << false << none << "com.1password.1password"
                                                         << "org.gnome.TextEditor" << 2000 << false;
        QTest::newRow("left an ignored app 1 s ago") << false << chat << "org.kestrumtest.Chat"
                                                     << "org.gnome.TextEditor" << 1000 << true;
        // "-" stands for a switch to no application at all. The wait after an ignored application
        // holds there too, 1000 ms being less than 1500.
        QTest::newRow("left an ignored app for the desktop") << false << chat << "org.kestrumtest.Chat" << "-"
                                                             << 1000 << true;
        // Although the switch is just 100 ms old, nothing blocked was left behind, so there is no
        // wait.
        QTest::newRow("left the desktop for an ordinary app") << false << chat << "" << "org.gnome.TextEditor"
                                                              << 100 << false;
    }

    void blocksCopyNow()
    {
        QFETCH(bool, paused);
        QFETCH(QStringList, ignored);
        QFETCH(QString, before);
        QFETCH(QString, switchTo);
        QFETCH(int, msAfterSwitch);
        QFETCH(bool, blocks);

        // Both settings are stored before the object is built, as they would be at a real start.
        QSettings().setValue(ClipboardPrivacy::pausedKey, paused);
        QSettings().setValue(ClipboardPrivacy::ignoredKey, ignored);
        // Set directly, without an announced switch: the object has to find out by itself what was
        // in front when it started.
        if (!before.isEmpty())
            workspace.front = app(before);
        ClipboardPrivacy privacy(workspace, clock);
        // Ten seconds are far more than the 1.5 s wait, so what the row measures is the switch
        // below and not the time since the start.
        clock.advance(10s);
        if (switchTo == QLatin1String("-"))
            workspace.bringToFront(RunningApp{}); // no application's window is active
        else if (!switchTo.isEmpty())
            workspace.bringToFront(app(switchTo));
        clock.advance(std::chrono::milliseconds(msAfterSwitch));
        QCOMPARE(privacy.blocksCopyNow(), blocks);
    }

    // The same object answers no and then yes, so the answer cannot be one kept from its
    // construction.
    void withoutAnActivationTheFrontmostAppIsAsked()
    {
        ClipboardPrivacy privacy(workspace, clock);
        QVERIFY(!privacy.blocksCopyNow());
        workspace.front = app(QStringLiteral("org.keepassxc.KeePassXC")); // no activation announced
        QVERIFY(privacy.blocksCopyNow());
    }

    void switchingWithinOneApplicationIsNoSwitch()
    {
        workspace.front = app(QStringLiteral("com.1password.1password"));
        ClipboardPrivacy privacy(workspace, clock);
        // The password manager is left here. Two seconds later its 1.5 s wait is over, and the
        // second activation must not start it afresh, though both pid and letter case differ.
        workspace.bringToFront(app(QStringLiteral("org.gnome.TextEditor"), 1));
        clock.advance(2s);
        // Another window of the same application, in other letters: the switch stays 2 s old.
        workspace.bringToFront(app(QStringLiteral("ORG.GNOME.TEXTEDITOR"), 2));
        QVERIFY(!privacy.blocksCopyNow());
    }

    void pausedIsStoredOnEveryAssignment()
    {
        {
            ClipboardPrivacy privacy(workspace, clock);
            QVERIFY(!privacy.paused());
            QSignalSpy changed(&privacy, &ClipboardPrivacy::pausedChanged);
            // The second call sets the value already held: it must not fail, and it adds no second
            // signal.
            privacy.setPaused(true);
            privacy.setPaused(true);
            QCOMPARE(changed.count(), 1);
        }
        QCOMPARE(ClipboardPrivacy(workspace, clock).paused(), true);
        // The object is gone at the end of this statement, so the value has to reach the settings
        // from the call itself.
        ClipboardPrivacy(workspace, clock).setPaused(false);
        // An explicit "false" is expected; a removed key would read as an empty string.
        QCOMPARE(QSettings().value(ClipboardPrivacy::pausedKey).toString(), QStringLiteral("false"));
        QCOMPARE(ClipboardPrivacy(workspace, clock).paused(), false);
    }

    void addingAndRemoving()
    {
        ClipboardPrivacy privacy(workspace, clock);
        QSignalSpy changed(&privacy, &ClipboardPrivacy::ignoredChanged);
        // An empty id is ignored without a signal.
        privacy.add(QString());
        QCOMPARE(changed.count(), 0);
        privacy.add(QStringLiteral("org.kestrumtest.Chat"));
        privacy.add(QStringLiteral("ORG.KESTRUMTEST.CHAT")); // already there in other letters
        privacy.add(QStringLiteral("org.example.NotInstalled"));
        // Three non-empty ids were added, but the second equals the first when case is ignored, so
        // there are two signals. The spelling added first is the one kept.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(ids(privacy.ignored()), (QStringList{"org.kestrumtest.Chat", "org.example.NotInstalled"}));
        // An application without a desktop file is listed under its id and has a null icon.
        QCOMPARE(names(privacy.ignored()), (QStringList{"Chat", "org.example.NotInstalled"}));
        QVERIFY(!privacy.ignored().at(0).icon.isNull());
        QVERIFY(privacy.ignored().at(1).icon.isNull());
        QCOMPARE(QSettings().value(ClipboardPrivacy::ignoredKey).toStringList(),
                 (QStringList{"org.kestrumtest.Chat", "org.example.NotInstalled"}));

        // A new start reads the list back in order; an uninstalled app keeps blocking.
        ClipboardPrivacy again(workspace, clock);
        QCOMPARE(ids(again.ignored()), ids(privacy.ignored()));
        QCOMPARE(names(again.ignored()), names(privacy.ignored()));
        workspace.front = app(QStringLiteral("org.example.notinstalled"));
        QVERIFY(again.blocksCopyNow());

        // Removing compares ids exactly.
        again.remove(ClipboardPrivacy::IgnoredApp{QStringLiteral("org.kestrumtest.chat"), {}, {}});
        QCOMPARE(again.ignored().size(), 2);
        again.remove(ClipboardPrivacy::IgnoredApp{QStringLiteral("org.kestrumtest.Chat"), {}, {}});
        QCOMPARE(ids(again.ignored()), QStringList{"org.example.NotInstalled"});
        QCOMPARE(QSettings().value(ClipboardPrivacy::ignoredKey).toStringList(),
                 QStringList{"org.example.NotInstalled"});
    }

    // In the INI format of QSettings a list of one looks the same as a lone string, a case that
    // the two ids in addingAndRemoving() do not cover.
    void aSingleStoredIdReadsBack()
    {
        ClipboardPrivacy privacy(workspace, clock);
        privacy.add(QStringLiteral("org.kestrumtest.Zebra"));
        QCOMPARE(ids(ClipboardPrivacy(workspace, clock).ignored()), QStringList{"org.kestrumtest.Zebra"});
    }

    void candidates()
    {
        // Nine processes go in and three applications come out: six are dropped for the reasons
        // noted beside them, among them the second Zebra, whose id differs in case alone.
        workspace.apps = {
            app(QStringLiteral("org.kestrumtest.Zebra"), 10),
            app(QStringLiteral("Kestrum"), 11),                          // this application, by its class
            app(QStringLiteral("org.example.Itself"), QCoreApplication::applicationPid()), // by its process
            app(QStringLiteral("org.keepassxc.KeePassXC"), 12),         // a password manager
            app(QStringLiteral("org.kestrumtest.Chat"), 13),            // ignored
            app(QString(), 14),                                         // no id
            app(QStringLiteral("org.kestrumtest.Atlas"), 15),
            app(QStringLiteral("org.kestrumtest.zebra"), 16),           // a second process of Zebra
            app(QStringLiteral("Beta"), 17),                            // no desktop file: named by its id
        };
        ClipboardPrivacy privacy(workspace, clock);
        // Written in other letters than the running "org.kestrumtest.Chat", which must be left out
        // all the same.
        privacy.add(QStringLiteral("org.kestrumtest.CHAT"));
        const QList<ClipboardPrivacy::IgnoredApp> offered = privacy.candidates();
        QCOMPARE(names(offered), (QStringList{"atlas", "Beta", "Zebra"})); // by name, ignoring case
        // Of the two Zebra processes the id listed first, with the capital Z, is the one offered.
        QCOMPARE(ids(offered), (QStringList{"org.kestrumtest.Atlas", "Beta", "org.kestrumtest.Zebra"}));
        QVERIFY(!offered.at(0).icon.isNull());
        QVERIFY(offered.at(1).icon.isNull());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
KESTRUM_TEST_MAIN(ClipboardPrivacyTest)
#include "tst_clipboardprivacy.moc"
