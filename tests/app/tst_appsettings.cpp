/*
 * Runs the whole application once under a real X server and works its settings window with the
 * pointer and keyboard, checking both the widgets and what lies behind them: preferences, stored
 * shortcuts, the autostart entry and agent connections. initTestCase() sets up the bus, a tray, a
 * foreign key grab and a foreign window before launching the app. The tests share that one app and
 * run in the order they are declared, so a test that changes a setting puts it back. Most of them
 * begin with front(), reach a control with clickOn() and wait with QTRY macros, because X events
 * arrive late.
 */
#include "DesktopInput.h"
#include "FakeScreenCapture.h"
#include "ForeignKeyGrab.h"
#include "ForeignWindow.h"
#include "LaunchedApp.h"
#include "PrivateBus.h"
#include "RecordingPower.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TiedChild.h"
#include "agents/ClaudeStore.h"
#include "app/AppDelegate.h"
#include "clipboard/ClipboardPrivacy.h"
#include "notch/TabPrefs.h"
#include "platform/XdgLoginItem.h"
#include "settings/AgentsSection.h"
#include "settings/GeneralSection.h"
#include "settings/PrivacySection.h"
#include "settings/SettingsWindow.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutsSection.h"
#include "settings/TabsTable.h"
#include "settings/UpdatesSection.h"
#include "shell/HeaderButton.h"
#include "shell/NotchPanel.h"
#include "shell/NotchWindowController.h"
#include "shell/OpenHeader.h"
#include "shell/TabButton.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>

using namespace DesktopInput;

namespace {

// In screen coordinates, since the pointer is moved on the screen and not inside a window.
QPoint centreOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

// Blocks until xdotool has exited; its --sync makes it wait for the focus to have really moved. A
// missing or crashed xdotool gives a negative code, so that too comes back as false.
bool focusWindow(uint32_t window)
{
    return QProcess::execute(
               QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}) == 0;
}

// Long enough for a key that would do something to have done it; used only to show that none did.
void settle()
{
    QTest::qWait(200);
}

// Writes a desktop entry named after `id`, with an icon drawn here, into the user's data folder.
// The entry holds the icon's full path, so no icon theme has to be searched for it.
void installApplication(const QString& id, const QByteArray& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/applications");
    QDir().mkpath(folder);
    const QString icon = folder + QLatin1Char('/') + id + QStringLiteral(".png");
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // The braces end the painter before the picture is saved; an image should not be read
        // while a painter is still active on it.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x2a, 0x7a, 0xd8));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(2, 2, 28, 28), 7, 7);
    }
    QVERIFY(picture.save(icon));
    QVERIFY(TestFiles::write(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"),
                             "[Desktop Entry]\nType=Application\nName=" + name +
                                 "\nIcon=" + QFile::encodeName(icon) + "\nExec=true\n"));
}

} // namespace

class AppSettingsTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the app goes first and the bus last, even when
    // cleanupTestCase() did not get to run.
    PrivateBus m_bus;
    std::unique_ptr<QProcess> m_tray;
    std::unique_ptr<ForeignKeyGrab> m_held; // another program's Ctrl+Alt+K
    std::unique_ptr<ForeignWindow> m_other; // another program's window
    std::unique_ptr<AppDelegate> m_app;

    // These three dereference what they find: the app must have been launched, and for the other
    // two the settings window must exist already.
    NotchModel& model() { return m_app->notch()->model(); }
    SettingsView& view() { return *m_app->settings().view(); }
    QWidget& window() { return *m_app->settings().window(); }

    // Brings the settings to the front with the keyboard, as the tray's item does.
    void front()
    {
        m_app->showSettings();
        // Without a window manager the X server drops a focus request older than its last
        // focus change (xdotool's), so the test hands the keyboard over itself.
        QVERIFY(focusWindow(uint32_t(window().winId())));
        // Activation comes back as an X event, so it is polled for and not checked once.
        QTRY_VERIFY(window().isActiveWindow());
    }
    // Scrolls `widget` into view and clicks it with the real pointer.
    void clickOn(QWidget& widget)
    {
        // Scrolling comes before centreOf(), because it moves the widget on the screen. The margin
        // of 40 keeps the widget off the upper and lower edge of the view. A failed check in here
        // returns from this helper alone; the calling test goes on to its next line.
        view().ensureWidgetVisible(&widget, 0, 40);
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QVERIFY(pointerTo(centreOf(widget)));
        QVERIFY(click());
    }
    // Waits until the settings have lost activation, so that keys sent afterwards count as typed
    // in another program.
    void otherWindowInFront()
    {
        QVERIFY(focusWindow(m_other->id()));
        QTRY_VERIFY(!window().isActiveWindow());
    }
    void shot(const QString& name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(150);
        // The frame's rectangle is used, so a title bar is in the picture if a window manager
        // draws one.
        screenshot(name, window().frameGeometry());
    }
    // The form scrolled so that `widget` is at the top.
    void scrollTo(QWidget& widget)
    {
        // The position is taken within the scrolled content, so the current scroll offset plays no
        // part. A widget at y = 500 gives 488, which leaves 12 pixels above it; near the top, y =
        // 5 gives -7, which the scroll bar clamps to its minimum.
        view().verticalScrollBar()->setValue(widget.mapTo(view().widget(), QPoint()).y() - 12);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bus.start());
        m_tray =
            startTiedChild(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"),
                                                      QStringLiteral("--align"), QStringLiteral("right")});
        QVERIFY(m_tray);
        QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        // Taken before the app starts, so that the app finds Ctrl+Alt+K in use when it asks for
        // it; aShortcutHeldElsewhere() relies on this.
        m_held = std::make_unique<ForeignKeyGrab>();
        QVERIFY(m_held->grab('k'));
        m_other = std::make_unique<ForeignWindow>(QRect(1300, 200, 400, 300), QColor(0x88, 0x99, 0xaa));
        QTRY_VERIFY(m_other->shown());

        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0")); // as the program's entry sets it
        AppPlatform platform = testPlatform();
        platform.power = std::make_shared<RecordingPower>();
        platform.screenCapture = std::make_unique<FakeScreenCapture>();
        QVERIFY(launch(m_app, std::move(platform)));
    }
    void cleanupTestCase()
    {
        // The app goes while its tray is still running.
        m_app.reset();
        stopTiedChild(m_tray);
    }
    // Runs after each test, also after a failed one, so the next starts with the notch closed and
    // the pointer parked in the same place.
    void cleanup()
    {
        model().forceClose();
        QVERIFY(pointerTo({700, 900}));
    }

    void theTrayAndTheGearOpenOneWindow()
    {
        QSystemTrayIcon* item = m_app->statusItem();
        // Embedded in the tray at the bottom of the screen, not yet at the corner where it starts.
        QTRY_VERIFY(item->geometry().isValid() && item->geometry().top() > 500);
        // Button 3 is the right button in X's numbering.
        QVERIFY(clickAt(item->geometry().center(), 3));
        QMenu* menu = item->contextMenu();
        QTRY_VERIFY(menu->isVisible());
        // The index counts from 0, so this is the fifth entry of the menu. The text check below
        // catches a menu whose order has changed, before anything is clicked.
        QAction* settings = menu->actions().at(4);
        QCOMPARE(settings->text(), QStringLiteral("Settings…"));
        QVERIFY(pointerTo(menu->mapToGlobal(menu->actionGeometry(settings).center())));
        QVERIFY(click());
        // hasSettings() is asked first and window() tested for null next, so window() is
        // dereferenced only once there is something to look at.
        QTRY_VERIFY(m_app->hasSettings() && m_app->settings().window() && window().isVisible());
        // Kept to compare addresses later: closing must merely hide the window, and the gear must
        // bring back this same one.
        QWidget* first = &window();
        QCOMPARE(first->width(), 460);
        first->close();
        QTRY_VERIFY(!first->isVisible());

        // The gear in the open notch's header.
        QVERIFY(keys({QStringLiteral("ctrl+alt+space")}));
        QTRY_COMPARE(model().state(), NotchState::open);
        auto* header = m_app->notch()->panel().findChild<OpenHeader*>();
        QVERIFY(header);
        QTest::qWait(400); // the spring settles
        QVERIFY(pointerTo(centreOf(header->settings())));
        QVERIFY(click());
        QTRY_VERIFY(window().isVisible());
        QCOMPARE(&window(), first);
        // Opening the settings from the gear also closes the notch.
        QTRY_COMPARE(model().state(), NotchState::idle);
        QTRY_VERIFY(window().isActiveWindow());
    }

    void theTopOfTheForm()
    {
        front();
        // Changed through the preferences and not by a click, so the checks below show that the
        // table follows changes made elsewhere, and does so at once.
        m_app->prefs().setShows(NotchTab::focus, false);
        view().verticalScrollBar()->setValue(0);
        TabsTable& tabs = view().tabs();
        QVERIFY(!tabs.box(NotchTab::focus, TabsTable::Column::show)->isChecked());
        // A tab that is not shown cannot be given a live display, so its second box is greyed out.
        QVERIFY(!tabs.box(NotchTab::focus, TabsTable::Column::live)->isEnabled());
        shot(QStringLiteral("settings-top.png"));
        // The next test counts the tab buttons with just the shelf hidden, so this tab has to be
        // back by then.
        m_app->prefs().setShows(NotchTab::focus, true);
    }

    void untickingShelfTakesItOffTheTabBar()
    {
        front();
        QCheckBox* shelf = view().tabs().box(NotchTab::shelf, TabsTable::Column::show);
        clickOn(*shelf);
        QTRY_VERIFY(m_app->prefs().hidden().contains(NotchTab::shelf));
        QVERIFY(!shelf->isChecked());

        QVERIFY(keys({QStringLiteral("ctrl+alt+space")}));
        QTRY_COMPARE(model().state(), NotchState::open);
        auto* header = m_app->notch()->panel().findChild<OpenHeader*>();
        QVERIFY(header);
        QVERIFY(!header->tabButton(NotchTab::shelf));
        // Eight buttons are left when one tab is hidden, so this number changes whenever a tab is
        // added to or dropped from the app.
        QCOMPARE(header->tabButtons().size(), 8);
        QVERIFY(header->tabButton(NotchTab::home));
        model().forceClose();

        front();
        clickOn(*shelf);
        QTRY_VERIFY(!m_app->prefs().hidden().contains(NotchTab::shelf));
    }

    void recordingAShortcutWorksAtOnce()
    {
        front();
        ShortcutRecorder* clipboard = view().shortcuts().recorder(QStringLiteral("openClipboard"));
        QVERIFY(clipboard);
        clickOn(*clipboard);
        QTRY_VERIFY(clipboard->hasFocus());
        // While the recorder has the focus the app's own shortcuts are off; otherwise a
        // combination in use would trigger its action instead of being recorded.
        QVERIFY(m_app->hotKeys().suspended());
        QVERIFY(keys({QStringLiteral("ctrl+alt+b")}));
        QTRY_COMPARE(QSettings().value(QStringLiteral("shortcuts/openClipboard")).toString(),
                     QStringLiteral("Ctrl+Alt+B"));
        QCOMPARE(clipboard->text(), QStringLiteral("Ctrl+Alt+B"));
        QTRY_VERIFY(!m_app->hotKeys().suspended());
        QCOMPARE(model().state(), NotchState::idle); // recording opened nothing

        // From another program's window: the new keys open the clipboard tab, the old ones nothing.
        otherWindowInFront();
        QVERIFY(keys({QStringLiteral("ctrl+alt+b")}));
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::clipboard);
        model().forceClose();
        // The keyboard goes back to the other window, so the old keys are tried under the same
        // conditions as the new ones.
        QVERIFY(focusWindow(m_other->id()));
        QVERIFY(keys({QStringLiteral("ctrl+alt+v")}));
        // Nothing happening cannot be polled for: the state is idle already, so a QTRY macro would
        // pass before the key had any chance to act.
        settle();
        QCOMPARE(model().state(), NotchState::idle);

        // Recording Ctrl+Alt+V back.
        front();
        clickOn(*clipboard);
        QTRY_VERIFY(clipboard->hasFocus());
        QVERIFY(keys({QStringLiteral("ctrl+alt+v")}));
        QTRY_COMPARE(QSettings().value(QStringLiteral("shortcuts/openClipboard")).toString(),
                     QStringLiteral("Ctrl+Alt+V"));
        QTRY_VERIFY(!m_app->hotKeys().suspended());
        otherWindowInFront();
        QVERIFY(keys({QStringLiteral("ctrl+alt+v")}));
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::clipboard);
        model().forceClose();
        QVERIFY(keys({QStringLiteral("ctrl+alt+b")}));
        settle();
        QCOMPARE(model().state(), NotchState::idle);
    }

    void aShortcutHeldElsewhere()
    {
        front();
        QLabel* problem = view().shortcuts().problem(QStringLiteral("keepAwake"));
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), QStringLiteral("Another program uses Ctrl+Alt+K."));
        // Scrolls to a different row than the one checked, so that the picture shows the list from
        // there on.
        scrollTo(*view().shortcuts().recorder(QStringLiteral("focusToggle")));
        shot(QStringLiteral("settings-shortcuts.png"));
    }

    void theLoginToggleWritesAndRemovesTheEntry()
    {
        front();
        view().verticalScrollBar()->setValue(0);
        QCheckBox& login = view().general().loginToggle();
        QVERIFY(!login.isChecked());
        clickOn(login);
        QTRY_VERIFY(TestFiles::exists(XdgLoginItem::path()));
        QVERIFY(login.isChecked());
        const QByteArray entry = TestFiles::read(XdgLoginItem::path());
        // The newlines on both sides make this match a complete Exec line. The expected value is
        // built from the test's own executable, since that is the running application here. On
        // failure the entry's content is printed.
        QVERIFY2(
            entry.contains(
                "\nExec=" + XdgLoginItem::execValue(QCoreApplication::applicationFilePath()).toUtf8() + "\n"),
            entry.constData());
        QVERIFY(entry.contains("\nType=Application\n"));
        clickOn(login);
        QTRY_VERIFY(!TestFiles::exists(XdgLoginItem::path()));
        QVERIFY(!login.isChecked());
        // isHidden() asks about the label itself, while isVisible() would also be false because of
        // a hidden parent.
        QVERIFY(view().general().loginErrorText().isHidden());
    }

    void aBlockedAutostartFolderShowsWhyAndKeepsSaying()
    {
        const QString folder = QFileInfo(XdgLoginItem::path()).path();
        // The folder has to go first, as a file cannot be written under a name that a folder
        // holds. With a plain file in its place, no entry can be created below it.
        TestFiles::remove(folder);
        QVERIFY(TestFiles::write(folder, "not a folder"));
        front();
        view().verticalScrollBar()->setValue(0);
        QCheckBox& login = view().general().loginToggle();
        QLabel& message = view().general().loginErrorText();
        clickOn(login);
        QTRY_VERIFY(message.isVisible());
        QVERIFY2(message.text().startsWith(QStringLiteral("The system didn't allow it: ")),
                 qPrintable(message.text()));
        // Longer than the fixed beginning, so a reason from the system really follows it.
        QVERIFY(message.text().size() > QStringLiteral("The system didn't allow it: ").size());
        QVERIFY(!login.isChecked());
        shot(QStringLiteral("settings-login-error.png"));

        // Away and back: the toggle is read again, the message stays.
        otherWindowInFront();
        front();
        QVERIFY(message.isVisible());
        QVERIFY(!login.isChecked());
        // Removes the blocking file; the click below then succeeds although the folder itself no
        // longer exists.
        TestFiles::remove(folder);
        // The next change that works clears it.
        clickOn(login);
        QTRY_VERIFY(message.isHidden());
        QVERIFY(login.isChecked());
        // Switches the toggle off again, so no autostart entry is left for later tests.
        clickOn(login);
        QTRY_VERIFY(!TestFiles::exists(XdgLoginItem::path()));
    }

    void privacyWithAnAppThatIsNotInstalled()
    {
        installApplication(QStringLiteral("org.example.Editor"), "Text Editor");
        m_app->privacy().add(QStringLiteral("org.example.Editor"));
        // No desktop entry was written for this id, so the list has to show it without an
        // installed application's name and icon.
        m_app->privacy().add(QStringLiteral("org.example.Gone"));
        front();
        scrollTo(view().privacy());
        shot(QStringLiteral("settings-privacy.png"));
        // The list is read afresh for each call, so the second one removes whatever has become the
        // last entry.
        m_app->privacy().remove(m_app->privacy().ignored().last());
        m_app->privacy().remove(m_app->privacy().ignored().last());
    }

    void agentsReadyAndNeedingTrust()
    {
        ClaudeStore& claude = m_app->claude();
        claude.connectAgent(Agent::claude);
        claude.connectAgent(Agent::codex);
        // Just one of the two connected agents gets a session event. The other has had none, and
        // its row asks for the hooks to be trusted.
        claude.receiveEvent({{"session_id", "s1"}, {"hook_event_name", "SessionStart"}}, std::nullopt,
                            Agent::claude);
        front();
        AgentsSection& agents = view().agents();
        QTRY_COMPARE(agents.subtitleLabel(Agent::claude)->text(),
                     QStringLiteral("Connected \u00b7 Status, alerts, and Allow or Deny from the notch"));
        QCOMPARE(agents.subtitleLabel(Agent::codex)->text(),
                 QStringLiteral(
                     "Trust Kestrum's hooks to finish. Type /hooks in Codex, then start a new session."));
        QCOMPARE(agents.button(Agent::claude)->text(), QStringLiteral("Disconnect"));
        scrollTo(agents);
        shot(QStringLiteral("settings-agents.png"));

        // Disconnecting with the real button.
        clickOn(*agents.button(Agent::codex));
        QTRY_COMPARE(agents.button(Agent::codex)->text(), QStringLiteral("Connect"));
        QVERIFY(!claude.connectedAgents().contains(Agent::codex));
        // One agent was disconnected with its button and the other goes here, so neither stays
        // connected.
        claude.disconnectAgent(Agent::claude);
    }

    void theBottomOfTheForm()
    {
        front();
        view().verticalScrollBar()->setValue(view().verticalScrollBar()->maximum());
        QVERIFY(view().updates().isVisible());
        // The text set with setApplicationVersion() in initTestCase(), which has to happen before
        // the launch.
        QCOMPARE(view().updates().version().text(), QStringLiteral("0.1.0"));
        shot(QStringLiteral("settings-bottom.png"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output is included below, after the
// class is complete.
KESTRUM_TEST_MAIN_X11(AppSettingsTest)
#include "tst_appsettings.moc"
