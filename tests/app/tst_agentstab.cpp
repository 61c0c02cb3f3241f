#include "DesktopInput.h"
#include "FakeWorkspace.h"
#include "LaunchedApp.h"
#include "ManualClock.h"
#include "PermissionHook.h"
#include "PrivateBus.h"
#include "RecordingPower.h"
#include "TestMain.h"
#include "agents/AgentHooks.h"
#include "agents/AskBanner.h"
#include "agents/ClaudePane.h"
#include "agents/ClaudeStore.h"
#include "agents/ConnectCard.h"
#include "agents/FeedModel.h"
#include "agents/RequestText.h"
#include "agents/SessionView.h"
#include "agents/SetupBadge.h"
#include "agents/SetupPopover.h"
#include "agents/WaitingCard.h"
#include "app/AppDelegate.h"
#include "notch/NotchModel.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"
#include "shell/OpenContent.h"
#include "shell/OpenHeader.h"
#include "shell/PaneArea.h"
#include "shell/TabButton.h"
#include "ui/PillButton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QWindow>

#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using namespace DesktopInput;
using ordered = nlohmann::ordered_json;

namespace {

const RunningApp kTerminal{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 4242};
const QString kSession = QStringLiteral("0f6c1d2e-7b3a-4c59-9e84-a1d2b3c4e5f6");

// The user's own Claude Code settings: keys of theirs in their order, and one hook group.
const QByteArray kUserSettings = "{\n"
                                 "  \"model\": \"opus\",\n"
                                 "  \"permissions\": {\n"
                                 "    \"allow\": [\"Bash(npm test:*)\", \"Read(~/notes/**)\"],\n"
                                 "    \"deny\": []\n"
                                 "  },\n"
                                 "  \"hooks\": {\n"
                                 "    \"PreToolUse\": [\n"
                                 "      {\"matcher\": \"Bash\", \"hooks\": [{\"type\": \"command\", \"command\": "
                                 "\"~/bin/audit-command\"}]}\n"
                                 "    ]\n"
                                 "  },\n"
                                 "  \"statusLine\": {\"type\": \"command\", \"command\": \"~/bin/status-line\"},\n"
                                 "  \"theme\": \"dark\"\n"
                                 "}\n";

// A build command as Claude Code sends it, over several lines.
const QString kCommand = QStringLiteral(
    "cd /work/kestrum && cmake --build build -j 6 \\\n"
    "  && ctest --test-dir build -R 'agents/.*' --output-on-failure \\\n"
    "  && git status --short");

QByteArray permissionRequest(const QString& command)
{
    const nlohmann::json payload{
        {"session_id", kSession.toStdString()},
        {"transcript_path", (QDir::homePath() + "/.claude/projects/-work-kestrum/0f6c.jsonl").toStdString()},
        {"cwd", "/work/kestrum"},
        {"permission_mode", "default"},
        {"hook_event_name", "PermissionRequest"},
        {"tool_name", "Bash"},
        {"tool_input", {{"command", command.toStdString()}, {"description", "Build and run the agents' tests"}}},
        {"permission_suggestions",
         {{{"type", "addRules"},
           {"rules", {{{"toolName", "Bash"}, {"ruleContent", "cmake --build:*"}}}},
           {"behavior", "allow"},
           {"destination", "localSettings"}}}}};
    return QByteArray::fromStdString(payload.dump());
}

const QByteArray kAllow =
    R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})";
const QByteArray kDeny = R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":)"
                         R"({"behavior":"deny","message":"The user denied this from Kestrum."}}})";

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

// The agents tab in Kestrum's real window under the test's own X server: the whole application
// in this process on a port of its own, the user's pointer and keys from xdotool, the user's
// own settings files in the test's home, and the hook script the installer wrote, run by
// /bin/sh as Claude Code runs it. Leaves build/artifacts/agents-*.png.
class AgentsTabTest : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    ManualClock m_clock;
    FakeWorkspace* m_workspace = nullptr;
    std::unique_ptr<AppDelegate> m_app;

    NotchModel& model() { return m_app->notch()->model(); }
    ClaudeStore& claude() { return m_app->claude(); }
    OpenContent* content()
    {
        return qobject_cast<OpenContent*>(m_app->notch()->rootView().content().current());
    }
    ClaudePane* pane() { return content() ? qobject_cast<ClaudePane*>(content()->paneArea().pane()) : nullptr; }
    QString claudeSettings() const { return Agents::settingsPath(Agent::claude); }

    // The spring, the content's fade-in and the cross-fade of panes, then the window drawn.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(250ms);
        }
        QCoreApplication::processEvents();
        QTest::qWait(80);
    }
    // The open notch and what hangs below it, as the user sees it.
    void shot(const QString& name)
    {
        settle();
        QScreen* screen = QGuiApplication::primaryScreen();
        const int middle = screen->geometry().center().x();
        const QImage image = screen->grabWindow(0, middle - 440, 0, 1000, 320).toImage();
        const QString folder =
            qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
        QDir().mkpath(folder);
        image.save(folder + QStringLiteral("/agents-") + name + QStringLiteral(".png"));
    }
    void clickOn(const QWidget* widget)
    {
        QVERIFY(widget && widget->isVisible());
        QVERIFY(pointerTo(centreOf(widget)));
        QTest::qWait(30);
        QVERIFY(click());
        QTest::qWait(60);
        QCoreApplication::processEvents();
    }
    // Opens the notch under the pointer and clicks the Agents tab, as the user does.
    void openAgents()
    {
        if (!pane()) {
            QVERIFY(pointerTo(QPoint(960, 5)));
            QTRY_COMPARE(model().state(), NotchState::open);
            settle();
            clickOn(content()->header().tabButton(NotchTab::claude));
            settle();
        }
        QTRY_VERIFY(pane());
        QCOMPARE(model().tab(), NotchTab::claude);
    }
    void startHook(QProcess& hook, const QString& command)
    {
        QVERIFY(PermissionHook::start(hook, *m_workspace, kTerminal, permissionRequest(command)));
        QTRY_VERIFY_WITH_TIMEOUT(claude().answerable().contains(kSession), 10000);
        settle();
    }
    AskBanner* banner() { return pane() ? pane()->sessionView()->banner() : nullptr; }

private Q_SLOTS:
    void initTestCase()
    {
        writeFile(claudeSettings(), kUserSettings);
        writeFile(Agents::settingsPath(Agent::codex), "{ \"hooks\": ");
        QVERIFY(m_bus.start());
        AppPlatform platform = testPlatform();
        auto workspace = std::make_unique<FakeWorkspace>();
        m_workspace = workspace.get();
        platform.workspace = std::move(workspace);
        platform.power = std::make_shared<RecordingPower>();
        platform.clock = &m_clock;
        QVERIFY(launch(m_app, std::move(platform)));
        QVERIFY(claude().port() != 0 && claude().port() != AgentHooks::listenerPort);
    }
    void cleanupTestCase() { m_app.reset(); }

    // Two agents on this computer and none connected: one button each; Codex's settings are
    // broken, so connecting it says so and changes nothing.
    void connectCard()
    {
        openAgents();
        QCOMPARE(pane()->face(), ClaudePane::Face::connect);
        ConnectCard* card = pane()->connectCard();
        const QList<PillButton*> buttons = card->buttons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->text(), QStringLiteral("Connect Claude"));
        QVERIFY(buttons.at(0)->primary());
        QCOMPARE(buttons.at(1)->text(), QStringLiteral("Connect Codex"));
        QVERIFY(!buttons.at(1)->primary());
        shot(QStringLiteral("connect"));

        clickOn(buttons.at(1));
        QCOMPARE(pane()->face(), ClaudePane::Face::connect);
        QVERIFY(card->error()->isVisible());
        QCOMPARE(card->error()->text(),
                 QStringLiteral("~/.codex/hooks.json isn't valid JSON, so Kestrum left it alone."));
        QCOMPARE(readFile(Agents::settingsPath(Agent::codex)), QByteArray("{ \"hooks\": "));
        QVERIFY(!QFile::exists(Agents::settingsPath(Agent::codex) + QStringLiteral(".before-kestrum")));
        shot(QStringLiteral("connect-error"));
    }

    // "Connect Claude" keeps the user's keys and their hook group, adds Kestrum's, backs the
    // file up once, and the tab waits for the first session.
    void connectClaude()
    {
        openAgents();
        clickOn(pane()->connectCard()->buttons().at(0));
        QCOMPARE(claude().connectError(), std::nullopt);
        QVERIFY(claude().connectedAgents().contains(Agent::claude));
        QCOMPARE(pane()->face(), ClaudePane::Face::waiting);
        QVERIFY(pane()->waitingCard()->isVisible());

        const ordered before = ordered::parse(kUserSettings.toStdString());
        const ordered after = ordered::parse(readFile(claudeSettings()).toStdString());
        QStringList keys;
        for (const auto& [key, value] : after.items())
            keys.append(QString::fromStdString(key));
        QCOMPARE(keys, (QStringList{"model", "permissions", "hooks", "statusLine", "theme"}));
        for (const char* key : {"model", "permissions", "statusLine", "theme"})
            QVERIFY2(after[key] == before[key], key);
        // Their group first, ours after it; every event has ours.
        QCOMPARE(int(after["hooks"]["PreToolUse"].size()), 2);
        QVERIFY(after["hooks"]["PreToolUse"][0] == before["hooks"]["PreToolUse"][0]);
        for (const QString& event : AgentHooks::hookEvents(Agent::claude)) {
            const ordered& groups = after["hooks"][event.toStdString()];
            QCOMPARE(QString::fromStdString(groups.back()["hooks"][0]["command"].get<std::string>()),
                     Agents::command(Agent::claude, event));
        }
        QCOMPARE(readFile(claudeSettings() + QStringLiteral(".before-kestrum")), kUserSettings);
    }

    // Disconnecting leaves exactly the user's own settings and brings the connect card back;
    // connecting again works as the first time.
    void disconnectAndConnectAgain()
    {
        openAgents();
        claude().disconnectAgent(Agent::claude);
        QVERIFY(ordered::parse(readFile(claudeSettings()).toStdString()) ==
                ordered::parse(kUserSettings.toStdString()));
        settle();
        QCOMPARE(pane()->face(), ClaudePane::Face::connect);
        QVERIFY(pane()->connectCard()->isVisible());
        clickOn(pane()->connectCard()->buttons().at(0));
        QCOMPARE(pane()->face(), ClaudePane::Face::waiting);
        QVERIFY(AgentHooks::isInstalled(Agent::claude));
        QCOMPARE(readFile(claudeSettings() + QStringLiteral(".before-kestrum")), kUserSettings);
    }

    // Codex connected and never heard from: the badge opens the set-up list in a popover that
    // may hang below the notch, which stays open under it; Copy puts "/hooks" on the clipboard.
    void setupPopover()
    {
        writeFile(Agents::settingsPath(Agent::codex), "{}");
        claude().connectAgent(Agent::codex);
        openAgents();
        settle();
        SetupBadge* badge = pane()->badge();
        QVERIFY(badge->isVisible());
        clickOn(badge);
        QTRY_VERIFY(pane()->showingSetup());
        SetupPopover* popover = pane()->popover();
        QCOMPARE(popover->list()->agents(), (QList<SetupList::Entry>{{Agent::claude, AgentSetup::waiting},
                                                                     {Agent::codex, AgentSetup::needsTrust}}));
        shot(QStringLiteral("waiting-popover"));

        // The pointer on the part of the popover that lies outside the open outline: the notch
        // stays open.
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        const QPoint outside = popover->mapToGlobal(QPoint(popover->width() - 14, popover->height() / 2));
        QVERIFY(outside.x() > middle + 360);
        QVERIFY(pointerTo(outside));
        m_clock.advance(1s);
        QTest::qWait(100);
        m_clock.advance(1s);
        QCoreApplication::processEvents();
        QCOMPARE(model().state(), NotchState::open);
        QVERIFY(pane()->showingSetup());

        auto* copy = popover->findChild<QAbstractButton*>(QStringLiteral("copy"));
        clickOn(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 5000);
        QCOMPARE(xclip.readAllStandardOutput(), QByteArray("/hooks"));

        // Escape closes the popover only.
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_VERIFY(!pane()->showingSetup());
        QCOMPARE(model().state(), NotchState::open);
        // Back over the panel: seen there before the clock moves on, or the close that the
        // pointer outside asked for would come first.
        QVERIFY(pointerTo(centreOf(pane())));
        QTRY_VERIFY(m_app->notch()->hovering() && !m_app->notch()->closePending());
        settle();
    }

    // A multi-line build command asked through the real hook script: the banner shows it whole
    // beside two other sessions; Allow reaches the agent, and so does Deny the next time.
    void permissionFromTheBanner()
    {
        claude().receiveEvent({{"session_id", "docs"}, {"hook_event_name", "SessionStart"}, {"cwd", "/work/docs"}},
                              std::nullopt, Agent::claude);
        claude().receiveEvent({{"session_id", "web"},
                               {"hook_event_name", "PreToolUse"},
                               {"cwd", "/work/web"},
                               {"tool_name", "Bash"},
                               {"tool_input", {{"command", "npm test -- --watch=false"}}}},
                              std::nullopt, Agent::codex);
        QProcess hook;
        startHook(hook, kCommand);
        if (QTest::currentTestFailed())
            return;
        openAgents();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(pointerTo(centreOf(pane())));
        settle();
        QCOMPARE(pane()->face(), ClaudePane::Face::sessions);
        QCOMPARE(pane()->current()->id, kSession);
        QVERIFY(banner()->isVisible());
        QCOMPARE(banner()->heading()->text(), QStringLiteral("Claude wants to:"));
        QCOMPARE(banner()->request()->request(), kCommand);
        QVERIFY(banner()->allowButton()->isVisible() && banner()->denyButton()->isVisible());
        shot(QStringLiteral("sessions"));

        m_clock.advance(600ms); // past the guard against a click the moment it appears
        clickOn(banner()->allowButton());
        QCOMPARE(PermissionHook::finish(hook), kAllow);
        QCOMPARE(hook.exitStatus(), QProcess::NormalExit);
        QCOMPARE(hook.exitCode(), 0);
        settle();
        QCOMPARE(claude().feed().first().text, QStringLiteral("Allowed from Kestrum"));
        const FeedModel* feed = pane()->sessionView()->feed();
        QCOMPARE(feed->event(0)->text, QStringLiteral("Allowed from Kestrum"));
        QVERIFY(!banner()->isVisible());
        shot(QStringLiteral("feed"));

        QProcess second;
        startHook(second, QStringLiteral("git push --force-with-lease origin main"));
        if (QTest::currentTestFailed())
            return;
        settle();
        QVERIFY(banner()->isVisible());
        m_clock.advance(600ms);
        clickOn(banner()->denyButton());
        QCOMPARE(PermissionHook::finish(second), kDeny);
        QCOMPARE(second.exitCode(), 0);
        settle();
        QCOMPARE(claude().feed().first().text, QStringLiteral("Denied from Kestrum"));
    }

    // No answer within the hold: the agent's own prompt takes over, and the banner offers the
    // terminal it waits in.
    void expiredRequest()
    {
        m_workspace->apps = {kTerminal};
        QProcess hook;
        startHook(hook, QStringLiteral("rm -rf ~/.cache/kestrum-build"));
        if (QTest::currentTestFailed())
            return;
        openAgents();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(pointerTo(centreOf(pane())));
        m_clock.advance(61s);
        QCOMPARE(PermissionHook::finish(hook), QByteArray());
        QCOMPARE(hook.exitCode(), 0);
        settle();
        QCOMPARE(model().state(), NotchState::open);
        QVERIFY(banner()->isVisible());
        QCOMPARE(banner()->heading()->text(), QStringLiteral("Claude is waiting for your permission"));
        QCOMPARE(banner()->request()->request(), QStringLiteral("rm -rf ~/.cache/kestrum-build"));
        QVERIFY(!banner()->allowButton()->isVisible());
        QCOMPARE(banner()->hostButton()->text(), QStringLiteral("Show Terminal"));
        shot(QStringLiteral("expired"));
        clickOn(banner()->hostButton());
        QCOMPARE(m_workspace->activations.last(), kTerminal.id);
    }
};

KESTRUM_TEST_MAIN_X11(AgentsTabTest)
#include "tst_agentstab.moc"
