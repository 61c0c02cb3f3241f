/*
 * Drives one application object from launch to teardown and checks what it does for tray clicks,
 * keyboard shortcuts, model requests and finished downloads. The platform it is built on has its
 * power, colour sampler, screen capture, sound and clock replaced, so each case can read back what
 * was asked for and decide the answer. Key presses and clicks reach the application through its
 * event loop, so their effects are polled for, while timed behaviour moves on when a case advances
 * the manual clock. All cases share that one application: the notch and tab visibility are put
 * back before each run, and other settings are restored by the case that changes them.
 */
#include "DesktopInput.h"
#include "FakeColorSampler.h"
#include "FakeScreenCapture.h"
#include "LaunchedApp.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "RecordingPower.h"
#include "TestMain.h"
#include "TiedChild.h"
#include "agents/ClaudeStore.h"
#include "app/AppDelegate.h"
#include "core/Prefs.h"
#include "core/Shortcuts.h"
#include "focus/FocusTimer.h"
#include "home/KeepAwake.h"
#include "notch/TabPrefs.h"
#include "platform/Updater.h"
#include "platform/X11Connection.h"
#include "platform/X11HotKeys.h"
#include "settings/SettingsWindow.h"
#include "shelf/DownloadWatcher.h"
#include "shelf/ScreenshotService.h"
#include "shelf/ShelfStore.h"
#include "shell/NotchPanel.h"
#include "shell/NotchWindowController.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <sys/xattr.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// Sends one chord, such as "ctrl+alt+v", as a list of a single entry. The result covers the
// sending alone, so callers check the application's reaction separately.
bool key(const QString& keys)
{
    return DesktopInput::keys({keys});
}

// Used where nothing is supposed to happen: there is no condition to poll for, so events are
// processed for a fixed 150 ms before the unchanged state is checked.
void settle()
{
    QTest::qWait(150);
}

// Whether the tray has taken the item in: its window is then the tray's child, no longer the
// root's. Before that it stands alone at the screen's corner, with a valid geometry too.
bool inTheTray()
{
    xcb_connection_t* c = X11Connection::get();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The tray item's widget is a private Qt class, so it can only be recognised by name. The
        // created attribute is tested before winId() is called below, because winId() would itself
        // create a native window for a widget that has none.
        if (!c || !widget->inherits("QSystemTrayIconSys") || !widget->testAttribute(Qt::WA_WState_Created))
            continue;
        // This is a round trip to the X server. A failed query gives a null reply, which counts as
        // not being in the tray yet.
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(widget->winId())), nullptr);
        const bool inTray = tree && tree->parent != X11Connection::root();
        // xcb hands over replies allocated with malloc, so the caller frees them; the parent has
        // to be read before this.
        std::free(tree);
        return inTray;
    }
    // No item widget exists yet, or there is no X connection. Returning false instead of failing
    // lets the caller go on polling.
    return false;
}

// A separator becomes an empty string instead of being skipped, so position i in the result is
// action i in the menu.
QStringList actionTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QString() : action->text());
    return titles;
}

} // namespace

class AppDelegateTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    std::unique_ptr<QProcess> m_tray;
    // The application gets a plain pointer to this clock. Members are destroyed in reverse order
    // of declaration, so m_app, declared last, goes before the clock it points to.
    ManualClock m_clock;
    // Shared with the platform, so a case can still change whether requests are granted, and count
    // the held ones, after the platform has been moved into the application.
    std::shared_ptr<RecordingPower> m_power;
    // One entry per colour pick requested, so the size of the list tells how often the application
    // asked. QPointer turns null if a sampler is deleted elsewhere.
    QList<QPointer<FakeColorSampler>> m_samplers;
    FakeScreenCapture* m_capture = nullptr; // owned by the application's platform
    // Name and volume of each sound asked for, in order; nothing is played.
    QList<std::pair<QString, double>> m_sounds;
    std::unique_ptr<AppDelegate> m_app;

    // Goes through m_app, so it can be used only after start() has run.
    NotchModel& model() { return m_app->notch()->model(); }

    void start()
    {
        AppPlatform platform = testPlatform();
        m_power = std::make_shared<RecordingPower>();
        platform.power = m_power;
        platform.colorSampler = [this] {
            auto* sampler = new FakeColorSampler;
            m_samplers.append(sampler);
            return sampler;
        };
        auto capture = std::make_unique<FakeScreenCapture>();
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty.
        m_capture = capture.get();
        platform.screenCapture = std::move(capture);
        platform.playSound = [this](const QString& name, double volume) { m_sounds.append({name, volume}); };
        platform.clock = &m_clock;
        m_app = std::make_unique<AppDelegate>(std::move(platform));
        m_app->finishLaunching();
    }

private Q_SLOTS:
    // The order matters: the bus, then the tray, then the application. If a check fails here, Qt
    // Test runs none of the cases.
    void initTestCase()
    {
        QVERIFY(m_bus.start());
        m_tray =
            startTiedChild(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"),
                                                      QStringLiteral("--align"), QStringLiteral("right")});
        QVERIFY(m_tray);
        // A started tray process needs a moment to claim the tray, so the application is launched
        // only once Qt sees it.
        QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        start();
    }
    void cleanupTestCase()
    {
        // The application goes first, while the tray that holds its item is still running.
        m_app.reset();
        stopTiedChild(m_tray);
    }
    // Qt Test calls this before each case and again before each data row, so a notch left open or
    // a tab left hidden does not carry over. Alert settings are not reset here, which is why the
    // cases that change them set them back at their end.
    void init()
    {
        model().forceClose();
        for (NotchTab tab : NotchTabs::all())
            m_app->prefs().setShows(tab, true);
        m_sounds.clear();
    }

    // Has to run before the cases that open the settings window, since it checks that no settings
    // object exists yet. Qt Test runs the slots in the order they are declared.
    void startsTheNotchAndNothingElse()
    {
        QVERIFY(m_app->hasClipboard()); // created at launch, before any tab shows it
        QVERIFY(!m_app->hasSettings());
        QVERIFY(m_app->claude().port() != 0); // listening, on a port of the test's own
        QVERIFY(m_app->claude().port() != 47821);
        NotchPanel& panel = m_app->notch()->panel();
        QTRY_VERIFY(panel.windowHandle() && panel.windowHandle()->isExposed());
        // The only window of ours on screen is the panel; it keeps out of the taskbar.
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // A visible window passes if it is the panel, has "Tray" in its object name or is at
            // most 64 pixels wide. The settings window, 460 wide, would fail here.
            if (window->isVisible() && window->type() != Qt::ToolTip)
                QVERIFY2(window == panel.windowHandle() ||
                             window->objectName().contains(QLatin1String("Tray")) || window->width() <= 64,
                         qPrintable(window->objectName()));
        }
        QVERIFY(panel.windowFlags().testFlag(Qt::Tool));
    }

    void trayItemWithItsMenu()
    {
        QSystemTrayIcon* item = m_app->statusItem();
        QVERIFY(item);
        QCOMPARE(item->toolTip(), QStringLiteral("Kestrum"));
        QVERIFY(!item->icon().isNull());
        // Embedded in the tray: it has a place on screen.
        QTRY_VERIFY_WITH_TIMEOUT(inTheTray(), 15000);
        QTRY_VERIFY(item->geometry().isValid() && item->geometry().width() > 0);

        // Button 3 is the right button in X11, which brings up the context menu.
        QVERIFY(DesktopInput::clickAt(item->geometry().center(), 3));
        QMenu* menu = item->contextMenu();
        QTRY_VERIFY(menu->isVisible());
        // The empty strings stand for separators and take up an index. The list therefore runs
        // from 0 to 7, with separators at 3 and 6, Settings at 4, the update check at 5 and Quit
        // at 7; the lookups by index below and in later cases rely on this.
        const QStringList expected{QStringLiteral("Capture area  Alt+Super+4"),
                                   QStringLiteral("Capture window  Alt+Super+5"),
                                   QStringLiteral("Capture full screen  Alt+Super+3"),
                                   QString(),
                                   QStringLiteral("Settings…"),
                                   QStringLiteral("Check for Updates…"),
                                   QString(),
                                   QStringLiteral("Quit Kestrum")};
        QCOMPARE(actionTitles(*menu), expected);
        QCOMPARE(AppDelegate::menuTitles(), expected);
        QCOMPARE(menu->actions().at(4)->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
        QCOMPARE(menu->actions().at(7)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(menu->actions().at(0)->data().toString(), QStringLiteral("area"));
        QCOMPARE(menu->actions().at(1)->data().toString(), QStringLiteral("window"));
        QCOMPARE(menu->actions().at(2)->data().toString(), QStringLiteral("screen"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(menu->actions().at(i)->isEnabled());

        // "Settings…" clicked in the real menu shows the settings window, the same one each time.
        QAction* settings = menu->actions().at(4);
        // actionGeometry() is relative to the menu, while the click needs a position on the
        // screen.
        QVERIFY(DesktopInput::clickAt(menu->mapToGlobal(menu->actionGeometry(settings).center()), 1));
        QTRY_VERIFY(m_app->hasSettings() && m_app->settings().window() &&
                    m_app->settings().window()->isVisible());
        QWidget* window = m_app->settings().window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Kestrum Settings"));
        QCOMPARE(window->width(), 460);
        // Closing must only hide the window. The pointer kept from before is compared after
        // showSettings(), so a window rebuilt on each request would not pass.
        window->close();
        m_app->showSettings();
        QCOMPARE(m_app->settings().window(), window);
        QVERIFY(window->isVisible());
        window->close();
    }

    void checkForUpdatesSaysWhatItFound()
    {
        QMenu* menu = m_app->statusItem()->contextMenu();
        std::optional<Updater::Result> found;
        // The lambda writes to a local variable by reference, so the connection has to be cut at
        // the end of this case; a later check would otherwise write to a variable that is gone.
        connect(&m_app->updater(), &Updater::finished, this,
                [&found](const Updater::Result& result) { found = result; });
        menu->actions().at(5)->trigger();
        QTRY_VERIFY(found);
        QCOMPARE(found->kind, Updater::Result::Kind::noFeed); // this build has no update address
        QMessageBox* box = nullptr;
        // The box is looked for once, without polling: it has to be on screen by the time the
        // result has been seen.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QMessageBox*>(widget); candidate && candidate->isVisible())
                box = candidate;
        }
        QVERIFY(box);
        QCOMPARE(box->text(), Updater::message(*found));
        box->close();
        disconnect(&m_app->updater(), &Updater::finished, this, nullptr);
    }

    // Each row gives the chord, the raw names of the tabs to hide first, whether the notch should
    // open, and the tab and keyboard request expected then. Where opens is false the last two are
    // not looked at.
    void shortcutsOpenTheirTabs_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<NotchTab>("tab");
        QTest::addColumn<int>("focus"); // -1: none

        const auto none = -1;
        // Turns the enum into a plain int so that -1 can stand for "no request" in the same
        // column.
        const auto focus = [](NotchModel::KeyFocus f) { return int(f); };
        QTest::newRow("toggle") << "ctrl+alt+space" << QStringList() << true << NotchTab::home << none;
        QTest::newRow("toggle with every tab but one hidden")
            << "ctrl+alt+space"
            << QStringList{"home", "shelf", "clipboard", "tasks", "focus", "claude", "color", "qr"} << true
            << NotchTab::note << none; // hiding the selected tab moved the notch to the one left
        // The clipboard tab takes its request at once: its search field has the keyboard.
        QTest::newRow("clipboard") << "ctrl+alt+v" << QStringList() << true << NotchTab::clipboard << none;
        QTest::newRow("clipboard hidden")
            << "ctrl+alt+v" << QStringList{"clipboard"} << false << NotchTab::home << none;
        QTest::newRow("note") << "ctrl+alt+n" << QStringList() << true << NotchTab::note
                              << focus(NotchModel::KeyFocus::note);
        QTest::newRow("note hidden") << "ctrl+alt+n" << QStringList{"note"} << false << NotchTab::home
                                     << none;
        QTest::newRow("add task") << "ctrl+alt+t" << QStringList() << true << NotchTab::tasks
                                  << focus(NotchModel::KeyFocus::newTask);
        QTest::newRow("add task hidden")
            << "ctrl+alt+t" << QStringList{"tasks"} << false << NotchTab::home << none;
        const QList<NotchTab> tabs = NotchTabs::all();
        // The digit keys count from 1 and the list from 0, so ctrl+alt+1 belongs to tabs.at(0).
        // The loop needs at least nine tabs, as at() does not accept an index past the end.
        for (int n = 1; n <= 9; ++n) {
            const NotchTab tab = tabs.at(n - 1);
            // The shelf's request is served by its pane as soon as it shows.
            QTest::addRow("tab %d", n) << QStringLiteral("ctrl+alt+%1").arg(n) << QStringList() << true << tab << none;
        }
        // The digit counts visible tabs only: with the clipboard hidden, the third one left is
        // tasks.
        QTest::newRow("tab 3 counts visible tabs")
            << "ctrl+alt+3" << QStringList{"clipboard"} << true << NotchTab::tasks << none;
        // Hiding two of the nine tabs leaves seven, so neither 8 nor 9 has a tab to open and the
        // notch has to stay idle.
        QTest::newRow("tab 8 beyond the visible ones")
            << "ctrl+alt+8" << QStringList{"clipboard", "qr"} << false << NotchTab::home << none;
        QTest::newRow("tab 9 beyond the visible ones")
            << "ctrl+alt+9" << QStringList{"clipboard", "qr"} << false << NotchTab::home << none;
    }
    void shortcutsOpenTheirTabs()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, hidden);
        QFETCH(bool, opens);
        QFETCH(NotchTab, tab);
        QFETCH(int, focus);
        // Home is selected before anything is hidden, so each row starts from the same tab. In the
        // row that hides home as well, the selection then has to move by itself to the note tab.
        model().setTab(NotchTab::home);
        for (const QString& raw : hidden)
            m_app->prefs().setShows(*NotchTabs::fromRaw(raw), false);

        QVERIFY(key(keys));
        // A chord without a visible target must do nothing, so the state is read after a fixed
        // wait; polling for idle would succeed at once, before the key had arrived.
        if (!opens) {
            settle();
            QCOMPARE(model().state(), NotchState::idle);
            return;
        }
        QTRY_COMPARE(model().state(), NotchState::open);
        QVERIFY(model().openedByKeyboard());
        QCOMPARE(model().tab(), tab);
        if (focus == int(NotchModel::KeyFocus::note) || focus == int(NotchModel::KeyFocus::newTask)) {
            // The tab's pane answers the request once, with its field taking the keyboard.
            QTRY_VERIFY(!model().keyFocus());
            QTRY_VERIFY(QApplication::focusWidget());
            // The type of the focused widget tells the two apart: the note is a multi-line editor,
            // the new task a single-line field.
            QVERIFY(focus == int(NotchModel::KeyFocus::note)
                        ? qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr
                        : qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
            return;
        }
        // A missing request becomes -1, which matches the rows whose focus is none.
        QCOMPARE(model().keyFocus() ? int(*model().keyFocus()) : -1, focus);
    }

    void toggleClosesWhatItOpened()
    {
        QVERIFY(key(QStringLiteral("ctrl+alt+space")));
        // The second press has to wait until the first has opened the notch, or the two effects
        // could not be told apart.
        QTRY_COMPARE(model().state(), NotchState::open);
        QVERIFY(key(QStringLiteral("ctrl+alt+space")));
        QTRY_COMPARE(model().state(), NotchState::idle);
    }

    // The same chord starts the timer and then pauses it. The notch must stay closed throughout,
    // and the final reset leaves no half-run phase for later cases.
    void focusShortcutStartsAndPauses()
    {
        m_app->prefs().setShows(NotchTab::focus, false); // works while the focus tab is hidden
        QVERIFY(!m_app->focus().running());
        QVERIFY(key(QStringLiteral("ctrl+alt+f")));
        QTRY_VERIFY(m_app->focus().running());
        QVERIFY(key(QStringLiteral("ctrl+alt+f")));
        QTRY_VERIFY(!m_app->focus().running());
        QCOMPARE(model().state(), NotchState::idle);
        m_app->focus().reset();
    }

    void pickColorClosesThenOpensTheColorTab()
    {
        model().open();
        m_samplers.clear();
        QVERIFY(key(QStringLiteral("ctrl+alt+c")));
        QTRY_COMPARE(model().state(), NotchState::idle);
        // The sampler's still grab would show the closing notch: it waits until that is over.
        settle();
        // The wait above is real time and does not move the manual clock, so the closing period is
        // not over yet and no sampler may exist.
        QVERIFY(m_samplers.isEmpty());
        // Advancing by exactly the closing time has to start the pick right away, as the next
        // check does not poll.
        m_clock.advance(NotchWindowController::kClosed);
        QCOMPARE(m_samplers.size(), 1);
        QVERIFY(m_samplers.first()->started);
        m_samplers.first()->answer(std::nullopt); // dismissed: the tab opens all the same
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::color);
        QVERIFY(!model().keyFocus());

        // From a resting notch nothing needs to wait.
        model().forceClose();
        m_samplers.clear();
        QVERIFY(key(QStringLiteral("ctrl+alt+c")));
        // The clock is not advanced this time: a sampler has to appear without it.
        QTRY_COMPARE(m_samplers.size(), 1);
        m_samplers.first()->answer(std::nullopt); // dismissed: the tab opens all the same
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::color);
        QVERIFY(!model().keyFocus());

        model().forceClose();
        m_app->prefs().setShows(NotchTab::color, false);
        QVERIFY(key(QStringLiteral("ctrl+alt+c")));
        settle();
        // The list was not cleared after the previous pick, so a size of 1 means that this press,
        // with the colour tab hidden, asked for no new sampler.
        QCOMPARE(m_samplers.size(), 1);
    }

    // The second row expects the same toast with home alerts off: it answers a key press, so the
    // alert setting must not silence it.
    void keepAwakeToastSaysWhatHappened_data()
    {
        QTest::addColumn<bool>("grants");
        QTest::addColumn<bool>("noAlerts");
        QTest::addColumn<QString>("first");
        QTest::newRow("granted") << true << false << "On for 1 hour";
        QTest::newRow("granted, home alerts off") << true << true << "On for 1 hour";
        QTest::newRow("refused") << false << false << "The system didn't allow it";
    }
    void keepAwakeToastSaysWhatHappened()
    {
        QFETCH(bool, grants);
        QFETCH(bool, noAlerts);
        QFETCH(QString, first);
        m_power->grants = grants;
        m_app->prefs().setAlerts(NotchTab::home, !noAlerts);

        QVERIFY(key(QStringLiteral("ctrl+alt+k")));
        QTRY_COMPARE(model().state(), NotchState::toast);
        QCOMPARE(model().toast()->title, QStringLiteral("Keep awake"));
        QCOMPARE(model().toast()->detail, first);
        QCOMPARE(m_app->awake().isOn(), grants);
        // Each granted request is held as one entry, so the count goes 0, 1 and back to 0; a
        // refusal leaves it at 0.
        QCOMPARE(m_power->held.size(), grants ? 1 : 0);
        if (grants) {
            QVERIFY(key(QStringLiteral("ctrl+alt+k")));
            // A toast is already showing from the first press, so its state would prove nothing;
            // the changed text is what shows that the second press arrived.
            QTRY_COMPARE(model().toast()->detail, QStringLiteral("Off"));
            QVERIFY(!m_app->awake().isOn());
            QVERIFY(m_power->held.isEmpty());
        }
        m_app->prefs().setAlerts(NotchTab::home, true);
        m_power->grants = true;
    }

    void keepAwakeWhileOpenStillChanges()
    {
        model().open();
        QVERIFY(key(QStringLiteral("ctrl+alt+k")));
        QTRY_VERIFY(m_app->awake().isOn());
        QCOMPARE(model().state(), NotchState::open); // the toast is dropped while open
        // Called directly, without ending the process, so the same application object goes on to
        // serve the cases below.
        m_app->willTerminate();                      // quitting releases the assertion
        QVERIFY(!m_app->awake().isOn());
        QVERIFY(m_power->held.isEmpty());
    }

    // Runs a focus phase to its end with alerts on and off. The phase has to change either way;
    // the setting decides only about the sound and the toast.
    void focusPhaseEndSoundsAndToastsPerAlerts_data()
    {
        QTest::addColumn<bool>("alerts");
        QTest::newRow("focus alerts on") << true;
        QTest::newRow("focus alerts off") << false;
    }
    void focusPhaseEndSoundsAndToastsPerAlerts()
    {
        QFETCH(bool, alerts);
        m_app->prefs().setAlerts(NotchTab::focus, alerts);
        FocusTimer& focus = m_app->focus();
        focus.reset();
        focus.start();
        // One second more than the whole phase, so that its end is certainly passed: a phase of
        // 1500 seconds would be advanced by 1501.
        m_clock.advance(std::chrono::seconds(focus.total() + 1));
        QTRY_COMPARE(focus.phase(), FocusPhase::shortBreak);
        if (alerts) {
            // The extra parentheses keep the commas inside the type and the braces from being read
            // as separate macro arguments.
            QCOMPARE(m_sounds, (QList<std::pair<QString, double>>{{QStringLiteral("Glass"), 0.6}}));
            QCOMPARE(model().state(), NotchState::toast);
            QCOMPARE(model().toastTab(), std::optional(NotchTab::focus));
        } else {
            QVERIFY(m_sounds.isEmpty());
            // No toast: the notch rests, showing the break in its wings.
            QCOMPARE(model().state(), NotchState::live);
            QCOMPARE(model().live(), std::optional(LiveKind::focus));
        }
        focus.reset();
        m_app->prefs().setAlerts(NotchTab::focus, true);
    }

    void downloadsFollowTheSetting()
    {
        QVERIFY(!m_app->downloads().watching()); // off at launch
        // The folder is created before watching is switched on; mkpath() also succeeds if it is
        // already there.
        QVERIFY(QDir().mkpath(m_app->downloads().folder()));
        m_app->appPrefs().setDownloadsToShelf(true);
        QTRY_VERIFY(m_app->downloads().watching());
        m_app->appPrefs().setDownloadsToShelf(false);
        // Switching off has to take effect at once, so this is not polled, unlike the start above.
        QVERIFY(!m_app->downloads().watching());
    }

    void aFinishedDownloadLandsOnTheShelf_data()
    {
        QTest::addColumn<bool>("shelfAlerts");
        QTest::newRow("with a toast") << true;
        QTest::newRow("shelf alerts off: no toast") << false;
    }
    void aFinishedDownloadLandsOnTheShelf()
    {
        QFETCH(bool, shelfAlerts);
        m_app->prefs().setAlerts(NotchTab::shelf, shelfAlerts);
        QVERIFY(QDir().mkpath(m_app->downloads().folder()));
        m_app->appPrefs().setDownloadsToShelf(true);
        QTRY_VERIFY(m_app->downloads().watching());

        // The bool is formatted as a number, giving paper-1.pdf with alerts and paper-0.pdf
        // without, so the second row does not write over the file of the first.
        const QString path = m_app->downloads().folder() + QStringLiteral("/paper-%1.pdf").arg(shelfAlerts);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.7");
        file.close();
        const QByteArray origin("https://example.org/paper.pdf");
        // The file is given an origin attribute, with the length passed explicitly and no
        // terminating zero. Flags of 0 create or replace it. The file system has to support
        // extended attributes, or this check fails.
        QCOMPARE(::setxattr(QFile::encodeName(path).constData(), DownloadWatcher::kOriginAttribute,
                            origin.constData(), size_t(origin.size()), 0),
                 0);
        // The clock may only be advanced once the watcher has noticed the file, as time passed
        // before that would not count for it.
        QTRY_VERIFY(m_app->downloads().settling());
        // Takes two settle intervals one at a time, handling events in between so that work queued
        // by the first is done before the second begins.
        for (int i = 0; i < 2; ++i) {
            m_clock.advance(DownloadWatcher::kSettleInterval);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(!m_app->shelf().items().isEmpty());
        // The latest arrival has to be at the front of the shelf.
        QCOMPARE(m_app->shelf().items().first().url, QUrl::fromLocalFile(path));
        if (shelfAlerts) {
            QCOMPARE(model().state(), NotchState::toast);
            QCOMPARE(model().toast()->title, QStringLiteral("Downloaded · On the Shelf"));
            QCOMPARE(model().toast()->detail, QFileInfo(path).fileName());
            QVERIFY(!model().toast()->image.isNull());
        } else {
            QCOMPARE(model().state(), NotchState::idle);
        }
        m_app->appPrefs().setDownloadsToShelf(false);
        m_app->prefs().setAlerts(NotchTab::shelf, true);
    }

    // Crosses three ways of asking with three kinds of capture. The mode number is both the index
    // of the menu action and the index in the list of capture modes, so both have to keep the
    // order area, window, screen; the digits in the shortcuts follow another order, 4, 5 and 3.
    void everyCaptureRequestReachesTheScreenshots_data()
    {
        QTest::addColumn<QString>("from"); // "menu", "header" or the keys to press
        QTest::addColumn<int>("mode");
        QTest::addColumn<ScreenCapture::Selection>("selection");
        const QList<std::pair<QString, ScreenCapture::Selection>> modes{
            {QStringLiteral("area"), ScreenCapture::Selection::area},
            {QStringLiteral("window"), ScreenCapture::Selection::window},
            {QStringLiteral("screen"), ScreenCapture::Selection::screen}};
        for (int i = 0; i < modes.size(); ++i) {
            QTest::addRow("tray menu, %s", qPrintable(modes.at(i).first))
                << "menu" << i << modes.at(i).second;
            QTest::addRow("header button, %s", qPrintable(modes.at(i).first))
                << "header" << i << modes.at(i).second;
        }
        QTest::newRow("Alt+Super+4") << "alt+super+4" << 0 << ScreenCapture::Selection::area;
        QTest::newRow("Alt+Super+5") << "alt+super+5" << 1 << ScreenCapture::Selection::window;
        QTest::newRow("Alt+Super+3") << "alt+super+3" << 2 << ScreenCapture::Selection::screen;
    }
    void everyCaptureRequestReachesTheScreenshots()
    {
        QFETCH(QString, from);
        QFETCH(int, mode);
        QFETCH(ScreenCapture::Selection, selection);
        // Emptied first, so that the comparison below demands exactly one capture of the right
        // kind and would also catch a request delivered twice.
        m_capture->started.clear();
        if (from == QLatin1String("menu"))
            m_app->statusItem()->contextMenu()->actions().at(mode)->trigger();
        else if (from == QLatin1String("header"))
            model().capture(CaptureModes::all().at(mode));
        else
            QVERIFY(key(from));
        QTRY_COMPARE(m_capture->started, QList<ScreenCapture::Selection>{selection});
        m_capture->answer(); // cancelled
        // The screenshot service is shared by all rows, so it has to be idle again before the next
        // one asks.
        QTRY_VERIFY(!m_app->screenshots()->busy());
    }

    void aScreenshotLandsOnTheShelfWithItsToast()
    {
        QVERIFY(key(QStringLiteral("alt+super+3")));
        // The fake can only be answered once a capture is under way.
        QTRY_VERIFY(m_capture->running());
        // An uneven size makes swapped sides show up: 64 by 48 has to return both in the saved
        // file and in the toast's title.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        m_capture->answer(image);
        QTRY_VERIFY(!m_app->screenshots()->busy());
        const ShelfItem& front = m_app->shelf().items().first();
        QVERIFY(front.isScreenshot);
        QCOMPARE(QFileInfo(front.url.toLocalFile()).path(),
                 QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
                     QStringLiteral("/Screenshots"));
        // Reads the file back from disk, which proves that a loadable image was written and not
        // just an entry added to the shelf.
        QCOMPARE(QImage(front.url.toLocalFile()).size(), QSize(64, 48));
        QCOMPARE(model().state(), NotchState::toast);
        QCOMPARE(model().toast()->title, QStringLiteral("Screenshot · 64 × 48"));
        QCOMPARE(model().toast()->detail, QStringLiteral("On the Shelf"));
    }

    // The request goes in through the notch model and the window has to be visible when the call
    // returns, as nothing here polls for it.
    void openSettingsSlotShowsTheSettingsWindow()
    {
        model().openSettings();
        QVERIFY(m_app->settings().window()->isVisible());
        m_app->settings().window()->close();
    }
};

// The generated moc source is included below because the class with Q_OBJECT is declared in this
// source file and not in a header.
KESTRUM_TEST_MAIN_X11(AppDelegateTest)
#include "tst_appdelegate.moc"
