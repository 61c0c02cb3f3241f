/*
 * Launches the app inside the test with fake platform services and drives it from outside: hook
 * requests, agent events and player changes go in, m_clock moves time by hand, and xdotool
 * supplies the pointer. Results are read from the NotchModel and the live widgets after settle()
 * has let pending work run. The cases share one AppDelegate, so init() and cleanup() bring the
 * pointer, timer, keep-awake, session and notch back to rest. startHook() leaves a separate
 * process waiting for its answer, which PermissionHook::finish() collects.
 */
#include "FakeWorkspace.h"
#include "LaunchedApp.h"
#include "LiveStores.h"
#include "PermissionHook.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "agents/AgentHooks.h"
#include "agents/ClaudeStore.h"
#include "app/AppDelegate.h"
#include "focus/FocusTimer.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "notch/NotchModel.h"
#include "shell/AlertButton.h"
#include "shell/AskContent.h"
#include "shell/LiveContent.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"
#include "ui/Orb.h"

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

// Shared by permissionRequest() and event(), so the SessionEnd sent in cleanup() ends the same
// session that a prompt belonged to.
const QString kSession = QStringLiteral("7d1e0b52-9c4a-4f3e-8a61-2b5c9d0e4f17");
const RunningApp kTerminal{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 4242};

// What Claude Code hands its PermissionRequest hook for a shell command.
QByteArray permissionRequest(const QString& command)
{
    nlohmann::json payload{{"session_id", kSession.toStdString()},
                           {"transcript_path", "/home/dev/.claude/projects/-work-kestrum/7d1e.jsonl"},
                           {"cwd", "/work/kestrum"},
                           {"permission_mode", "default"},
                           {"hook_event_name", "PermissionRequest"},
                           {"tool_name", "Bash"},
                           {"tool_input", {{"command", command.toStdString()}, {"description", "Clean the build"}}}};
    return QByteArray::fromStdString(payload.dump());
}

// Moves the real pointer with motion the raw-motion watch sees: a warp, then a 1-pixel nudge
// through XTest, as a mouse moves.
void pointerTo(QPoint at)
{
    // Warps one pixel to the left, then moves right by one, so the pointer ends exactly on the
    // target: for (960, 700) it goes to 959, then 960. A failed QCOMPARE leaves only this helper;
    // the caller runs on.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(at.x() - 1), QString::number(at.y()),
                                QStringLiteral("mousemove_relative"), QStringLiteral("1"), QStringLiteral("0")}),
             0);
}
// Ends on the same point as pointerTo() but without the nudge, to show that the notch ignores it.
void warpTo(QPoint at)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                          QString::number(at.y())}),
             0);
}
// Clicks wherever the pointer is, so pointerTo() comes first. The call blocks without running the
// event loop; the app handles the click when the caller next waits.
void click()
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}), 0);
}

} // namespace

// The closed notch's live face on a real window under the test's own Xvfb: Kestrum's whole
// start-up in this process on a port of its own, the hook script its installer wrote run as
// the agent runs it, and a user's pointer and clicks from xdotool. Leaves a screenshot of
// every face in build/artifacts/.
class NotchLiveTest : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    // The app is given a pointer to this clock, so it is declared before m_app and outlives it.
    ManualClock m_clock;
    // Borrowed: initTestCase() hands ownership to the platform, and the cases use this pointer to
    // change what is running and in front.
    FakeWorkspace* m_workspace = nullptr;
    std::shared_ptr<ScriptedPlayers> m_players = std::make_shared<ScriptedPlayers>();
    std::unique_ptr<AppDelegate> m_app;

    NotchModel& model() { return m_app->notch()->model(); }
    ClaudeStore& claude() { return m_app->claude(); }
    // Null when the notch shows other content, such as the open panel. Ask again after each change
    // instead of keeping the pointer, since the content is replaced.
    LiveContent* wings()
    {
        return qobject_cast<LiveContent*>(m_app->notch()->rootView().content().current());
    }
    AskContent* prompt() { return wings() ? wings()->prompt() : nullptr; }

    // The recomputation's turn, the spring and the content transition, and the window drawn.
    void settle()
    {
        // Events run before each step, so work started by one advance is handled in the next
        // round. Every call moves m_clock by 3 × 400 ms = 1.2 s, which a running focus timer
        // counts as well. The real wait below handles what the last step started and gives the
        // window time to draw.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(400ms);
        }
        QTest::qWait(60);
    }

    // The top of the screen around the notch, as the user sees it.
    QImage screenshot(const QString& name)
    {
        settle();
        QScreen* screen = QGuiApplication::primaryScreen();
        // A strip 800 wide, centred at the top: on a screen 1920 wide the centre is x 959, so it
        // starts at 559.
        const QRect around(screen->geometry().center().x() - 400, 0, 800, 140);
        const QImage image =
            screen->grabWindow(0, around.x(), around.y(), around.width(), around.height()).toImage();
        const QString folder =
            qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
        QDir().mkpath(folder);
        image.save(folder + QStringLiteral("/live-") + name + QStringLiteral(".png"));
        return image;
    }

    void play(const QString& title, const QImage& cover = {})
    {
        m_players->play(title, QStringLiteral("playing"), cover);
        // The condition is evaluated again on each try, so each try also moves the clock by one
        // poll interval and the new track gets noticed. The last part waits until artwork is there
        // exactly when a cover was given.
        QTRY_VERIFY(advance(NowPlaying::kPollInterval) && m_app->music().title() == title &&
                    m_app->music().isPlaying() && m_app->music().artwork().isNull() == cover.isNull());
    }
    void stopMusic()
    {
        m_players->quit();
        QTRY_VERIFY(advance(NowPlaying::kPollInterval) && !m_app->music().hasTrack());
    }
    // Returns true only so that it can stand inside a QTRY_VERIFY condition.
    bool advance(std::chrono::milliseconds by)
    {
        m_clock.advance(by);
        return true;
    }
    void event(const char* name, nlohmann::json extra = nlohmann::json::object())
    {
        // Set after the caller's fields, so these three win over any of the same name in extra.
        extra["session_id"] = kSession.toStdString();
        extra["hook_event_name"] = name;
        extra["cwd"] = "/work/kestrum";
        claude().receiveEvent(extra, std::nullopt, Agent::claude);
    }

    void startHook(QProcess& hook, const QString& command)
    {
        // A failure here returns from this helper alone, which is why callers test
        // currentTestFailed() before they touch the prompt.
        QVERIFY(PermissionHook::start(hook, *m_workspace, kTerminal, permissionRequest(command)));
        // The hook is a separate process that reaches the app in real time, so this waits on the
        // real clock, not on m_clock.
        QTRY_VERIFY_WITH_TIMEOUT(claude().answerable().contains(kSession), 10000);
        settle();
        QVERIFY(prompt());
    }
    QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bus.start());
        AppPlatform platform = testPlatform();
        auto workspace = std::make_unique<FakeWorkspace>();
        // Taken before the move below, after which the local pointer is empty.
        m_workspace = workspace.get();
        platform.workspace = std::move(workspace);
        platform.power = std::make_shared<GrantingPower>();
        platform.players = m_players;
        platform.clock = &m_clock;
        QVERIFY(launch(m_app, std::move(platform)));
        // Connect, as the user does: the installer writes the script for the port Kestrum took.
        claude().connectAgent(Agent::claude);
        QCOMPARE(claude().connectError(), std::nullopt);
        // A port other than 0 means the listener is up, and one that differs from the fixed
        // AgentHooks::listenerPort shows that the test's own port was used.
        QVERIFY(claude().port() != 0 && claude().port() != AgentHooks::listenerPort);
    }
    void cleanupTestCase() { m_app.reset(); }
    void init()
    {
        // The pointer leaves first, far below the notch, so that hovering cannot disturb the
        // closed state the case starts from.
        pointerTo(QPoint(960, 700));
        model().forceClose();
        settle();
    }
    void cleanup()
    {
        // Qt Test calls cleanup() after a failed case too, so a session or timer left by an early
        // return does not reach the next one.
        event("SessionEnd");
        m_app->focus().reset();
        m_app->focus().setPreset(FocusPreset::classic);
        m_app->awake().turnOff();
        model().forceClose();
        settle();
    }

    // Allow from the notch: the pointer comes to the button, the prompt stays, one click.
    void allowFromTheNotch()
    {
        QProcess hook;
        startHook(hook, QStringLiteral("rm -rf build"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompt()->request(), QStringLiteral("rm -rf build"));
        QCOMPARE(prompt()->buttonTitles(), (QStringList{"Deny", "Allow"}));
        screenshot(QStringLiteral("prompt-allow"));
        AlertButton* allow = prompt()->button(QStringLiteral("Allow"));

        // A bare warp is not seen: the panel stays click-through.
        warpTo(centreOf(allow));
        // Nothing should happen here, so there is no change to wait for: the test gives it a fixed
        // time, then checks once.
        QTest::qWait(100);
        QVERIFY(m_app->notch()->panel().ignoresMouse());
        // Real motion: the notch takes the pointer and the prompt stays where it is.
        pointerTo(centreOf(allow));
        QTRY_VERIFY(!m_app->notch()->panel().ignoresMouse());
        QTRY_VERIFY(allow->hovered());
        // Hovering must not open the panel: the state stays live, with the prompt still showing.
        QCOMPARE(model().state(), NotchState::live);
        QCOMPARE(model().live(), std::optional(LiveKind::claudeAsk));
        screenshot(QStringLiteral("prompt-allow-hovered"));

        m_clock.advance(600ms); // past the guard against clicks the moment it appears
        click();
        // Compares the hook's output byte for byte, so key order and spacing count as well.
        QCOMPARE(PermissionHook::finish(hook),
                 QByteArray(R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest",)"
                            R"("decision":{"behavior":"allow"}}})"));
        QCOMPARE(hook.exitCode(), 0);
        settle();
        // The session goes on after the answer, so the face drops from claudeAsk to claude instead
        // of vanishing.
        QCOMPARE(model().live(), std::optional(LiveKind::claude));
        QCOMPARE(model().state(), NotchState::live); // the wings of the working agent, not the panel
        QVERIFY(!prompt());
        QVERIFY(wings()->orb()->isVisible());
        QVERIFY(!wings()->orb()->asking());
    }

    void denyFromTheNotch()
    {
        QProcess hook;
        startHook(hook, QStringLiteral("rm -rf build"));
        if (QTest::currentTestFailed())
            return;
        pointerTo(centreOf(prompt()->button(QStringLiteral("Deny"))));
        QTRY_VERIFY(!m_app->notch()->panel().ignoresMouse());
        m_clock.advance(600ms);
        click();
        QCOMPARE(PermissionHook::finish(hook), QByteArray(R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest",)"
                                          R"("decision":{"behavior":"deny","message":"The user denied this )"
                                          R"(from Kestrum."}}})"));
    }

    // A command the prompt cannot show whole gets no Allow: Review opens the agents tab.
    void reviewOpensTheAgentsTab()
    {
        QProcess hook;
        const QString command = QStringLiteral("find . -name '*.o' -delete && rm -rf build/cache");
        // Pins the length that this case depends on: these 48 characters get only Review, while
        // the 12 of "rm -rf build" get Deny and Allow.
        QCOMPARE(command.size(), 48);
        startHook(hook, command);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompt()->buttonTitles(), QStringList{QStringLiteral("Review")});
        screenshot(QStringLiteral("prompt-review"));
        pointerTo(centreOf(prompt()->button(QStringLiteral("Review"))));
        QTRY_VERIFY(!m_app->notch()->panel().ignoresMouse());
        QCOMPARE(model().state(), NotchState::live);
        click();
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::claude);
        model().forceClose();
        settle();
        // Still held: the agents tab is where it gets answered; here it is let go.
        claude().answer(*claude().alerting(), claude().alerting()->heldID, false);
        // Any answer will do here. What matters is that the hook was let go and ended, so no
        // process is left waiting.
        QVERIFY(!PermissionHook::finish(hook).isEmpty());
    }

    void laterAndShow()
    {
        m_workspace->apps = {kTerminal};
        m_workspace->front = kTerminal; // looking at the terminal: not held, answered there
        // No hook process here: the request goes straight to the store, and this object supplies
        // the reply handle.
        RecordingReply reply;
        claude().receivePermission(nlohmann::json::parse(permissionRequest(QStringLiteral("npm run deploy")).toStdString()),
                                   kTerminal.id, Agent::claude, reply.handle());
        // The user has now left the terminal, so the notch prompts. As the request is not held,
        // the buttons are Later and Show Terminal, not Deny and Allow.
        m_workspace->front.reset();
        settle();
        QVERIFY(prompt());
        QCOMPARE(prompt()->buttonTitles(), (QStringList{"Later", "Show Terminal"}));
        screenshot(QStringLiteral("prompt-later-show"));
        pointerTo(centreOf(prompt()->button(QStringLiteral("Later"))));
        QTRY_VERIFY(!m_app->notch()->panel().ignoresMouse());
        click();
        QTRY_VERIFY(claude().setAside().contains(kSession));
        settle();
        QVERIFY(!prompt());
        // cleanup() does not touch the workspace, so the case empties its list of apps itself.
        m_workspace->apps.clear();
    }

    void faces()
    {
        FocusTimer& focus = m_app->focus();
        focus.start();
        m_clock.advance(83s);
        settle();
        QCOMPARE(model().live(), std::optional(LiveKind::focus));
        screenshot(QStringLiteral("focus"));

        // One second past what is left, so the focus period has surely ended and the next start()
        // begins the break.
        m_clock.advance(std::chrono::seconds(focus.remaining() + 1));
        settle();
        focus.start(); // the break
        m_clock.advance(20s);
        settle();
        focus.pause();
        settle();
        QCOMPARE(wings()->texts().first().shown, QStringLiteral("Paused"));
        screenshot(QStringLiteral("break-paused"));
        // The timer has a face of its own, so it must be gone before music is expected to show.
        focus.reset();

        play(QStringLiteral("Harbour Lights"), LiveStores::cover());
        settle();
        QCOMPARE(model().live(), std::optional(LiveKind::music));
        screenshot(QStringLiteral("music-cover"));
        // Back to no track, so the next song starts without the old cover.
        stopMusic();
        play(QStringLiteral("Night Drive"));
        settle();
        screenshot(QStringLiteral("music-no-cover"));
        stopMusic();

        event("PreToolUse", {{"tool_name", "Edit"}, {"tool_input", {{"file_path", "/work/kestrum/src/shell/LiveContent.cpp"}}}});
        settle();
        QCOMPARE(model().live(), std::optional(LiveKind::claude));
        QCOMPARE(wings()->texts().first().shown, QStringLiteral("Editing"));
        // The wing shows only the last part of the path.
        QCOMPARE(wings()->texts().last().shown, QStringLiteral("LiveContent.cpp"));
        screenshot(QStringLiteral("editing"));
        // The agent is still working, so its face and the timer's merge into claudeAndFocus
        // instead of one replacing the other.
        focus.start();
        m_clock.advance(5s);
        settle();
        QCOMPARE(model().live(), std::optional(LiveKind::claudeAndFocus));
        screenshot(QStringLiteral("claude-and-focus"));
        focus.reset();
        // The timer and the session must both be over, or their faces would compete with the awake
        // one checked next.
        event("SessionEnd");

        m_app->awake().turnOn(KeepAwake::Length::twoHours);
        QTRY_VERIFY(m_app->awake().isOn());
        settle();
        QCOMPARE(model().live(), std::optional(LiveKind::awake));
        screenshot(QStringLiteral("awake"));
        m_app->awake().turnOff();
        settle();
    }

    void toasts()
    {
        QImage shot(320, 200, QImage::Format_RGB32);
        shot.fill(QColor(60, 110, 170));
        model().showToast(Toast(QStringLiteral("Screenshot"), QStringLiteral("On the Shelf"), shot), NotchTab::shelf);
        screenshot(QStringLiteral("toast-thumbnail"));
        // Shown while the first toast may still be up, so this also covers one toast following
        // another without a close between.
        model().showToast(Toast(QStringLiteral("Claude finished · kestrum"),
                                QStringLiteral("Moved the live recomputation into its own file, measured the wings "
                                               "with the fonts that draw them and added tests for each rule."),
                                {}, true),
                          NotchTab::claude);
        screenshot(QStringLiteral("toast-wide"));
        // screenshot() has moved the clock by 1.2 s through settle(), and the toast must still be
        // showing after that.
        QCOMPARE(model().state(), NotchState::toast);
    }
};

KESTRUM_TEST_MAIN_X11(NotchLiveTest)
#include "tst_notchlive.moc"
