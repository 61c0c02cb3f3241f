/*
 * Feeds permission requests to the agent store and checks the prompt that the closed notch shows
 * for them. Each test gets a fresh LiveNotch: a request goes in, settle() lets the views catch up,
 * and prompt() then finds the AskContent on show, if there is one. Clicks go straight to the
 * prompt's buttons, and their effect is read from the recorded reply, the model's state and tab,
 * or the fake workspace. Time for the click guard comes from live->clock, which the tests advance
 * by hand.
 */
#include "LiveNotch.h"
#include "TestMain.h"
#include "notch/NotchModel.h"
#include "shell/AlertButton.h"
#include "shell/AskContent.h"
#include "shell/LiveActivity.h"
#include "shell/LiveContent.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"
#include "ui/Orb.h"
#include "ui/Theme.h"

#include <QEnterEvent>

using namespace std::chrono_literals;

namespace {

// The headers test writes the same id, "s1", into its payload by hand.
const QString kSession = QStringLiteral("s1");
// Its id links the pieces: it is passed to ask() as the requesting app, looked for among the
// workspace's apps, and expected in activations.
const RunningApp kTerminal{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 4242};

// Sends the event straight to the widget, with no pointer involved. Entering needs a real
// QEnterEvent, because Qt casts to that type before calling enterEvent(). sendEvent() returns only
// after delivery, so the events can live on the stack.
void hover(QWidget& widget, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

} // namespace

// The permission prompt in the closed notch, on the real agent store and window controller
// (offscreen): what it says, which buttons it offers, and what each click does.
class AskContentTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveNotch> notch;
    // Points into notch, so it is valid only from init() to cleanup() of the same test.
    LiveStores* live = nullptr;

    NotchModel& model() { return notch->model(); }
    NotchWindowController& controller() { return *notch->controller; }
    ClaudeStore& store() { return *live->agents.store; }
    // Null when the notch has no wings or they carry no prompt. Look it up again after anything
    // that may change the activity, since answering a request takes the prompt away.
    AskContent* prompt()
    {
        LiveContent* wings = notch->wings();
        return wings ? wings->prompt() : nullptr;
    }
    void settle() { notch->settle(); }
    // Sends a Bash request for the fixed session and returns the recorder of its answer. A count
    // of 0 means the request is still held here; without an app it is held, while one whose app is
    // in front is passed back at once.
    RecordingReply ask(const QString& command, const QString& cwd = QStringLiteral("/work/app"),
                       std::optional<QString> app = std::nullopt)
    {
        RecordingReply reply = live->agents.ask(
            kSession, {{"cwd", cwd.toStdString()}, {"tool_name", "Bash"}, {"tool_input", {{"command", command.toStdString()}}}},
            app);
        settle();
        return reply;
    }
    // A missing prompt or button fails the test by name but returns only from this helper; the
    // caller goes on to its next check.
    void click(const QString& title)
    {
        QVERIFY(prompt());
        AlertButton* button = prompt()->button(title);
        QVERIFY2(button, qPrintable(title));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

private Q_SLOTS:
    void init()
    {
        notch = std::make_unique<LiveNotch>();
        live = &notch->live;
    }
    void cleanup() { notch.reset(); }

    void requests_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("host"); // "" none, "front" in front and running, "gone" in front then quit
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        const QStringList answer{"Deny", "Allow"};
        const QStringList review{"Review"};
        // Allow needs the whole command to be visible. 48 narrow letters fit and get Deny and
        // Allow, while 48 wide ones get Review, so the drawn width counts and not just the number
        // of characters.
        QTest::newRow("a short command") << "rm -rf build" << "" << "rm -rf build" << answer;
        QTest::newRow("48 narrow characters") << QString(48, QLatin1Char('l')) << "" << QString(48, QLatin1Char('l'))
                                              << answer;
        QTest::newRow("48 characters of a real command, too wide")
            << "find . -name '*.o' -delete && rm -rf build/cache" << ""
            << "find . -name '*.o' -delete && rm -rf build/cache" << review;
        QTest::newRow("48 wide characters") << QString(48, QLatin1Char('W')) << "" << QString(48, QLatin1Char('W'))
                                            << review;
        const QString long49 = QStringLiteral("make -C build -j 8 test && ./build/kestrum --ver");
        QTest::newRow("49 characters") << long49 << "" << long49 << review;
        // Only the first line is shown. It is short enough by itself, but the second would be
        // approved unseen, so Review is offered in place of Allow.
        QTest::newRow("two lines") << "cd build\nmake install" << "" << "cd build" << review;
        QTest::newRow("not held, its terminal running")
            << "rm -rf build" << "front" << "rm -rf build" << QStringList{"Later", "Show Terminal"};
        // With the terminal gone there is nothing to bring forward and no held request to answer,
        // so no buttons are left.
        QTest::newRow("not held, its terminal gone") << "rm -rf build" << "gone" << "rm -rf build" << QStringList{};
    }
    void requests()
    {
        QFETCH(QString, command);
        QFETCH(QString, host);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        if (!host.isEmpty()) {
            live->agents.workspace.apps = {kTerminal};
            // Has to be set before ask(), because whether a request is held is settled when it
            // arrives.
            live->agents.workspace.front = kTerminal; // the user is looking at it: not held
        }
        RecordingReply reply = ask(command, QStringLiteral("/work/app"), host.isEmpty() ? std::nullopt : std::optional(kTerminal.id));
        if (host == QLatin1String("gone")) {
            live->agents.workspace.apps.clear();
            live->agents.event(kSession, "Notification", {{"message", "still there"}}); // any change redraws
            settle();
        }
        QCOMPARE(model().live(), std::optional(LiveKind::claudeAsk));
        // Fetched after the last settle(), so that it is the prompt as finally drawn.
        AskContent* content = prompt();
        QVERIFY(content);
        QCOMPARE(content->header(), QStringLiteral("Claude needs permission · app"));
        QCOMPARE(content->request(), text);
        QCOMPARE(content->buttonTitles(), buttons);
        // Allow only ever stands beside the whole command, unshortened on screen.
        if (buttons.contains(QStringLiteral("Allow"))) {
            // Compared with the store's text and with the command itself, so shortening at either
            // stage would show up.
            QCOMPARE(content->shownRequest(), store().alerting()->fullRequest);
            QCOMPARE(content->shownRequest(), command);
        }
        // Buttons keep their full size; the text gives way.
        for (const QString& title : buttons)
            QCOMPARE(content->button(title)->size(), AlertButton::idealSize(title));
        QVERIFY(content->orb()->asking());
        // 0 is a request still held for an answer here, 1 is one already handed back to the
        // agent's own prompt.
        QCOMPARE(reply.count(), host.isEmpty() ? 0 : 1);
    }

    void headers_data()
    {
        QTest::addColumn<int>("agent");
        QTest::addColumn<QString>("cwd");
        QTest::addColumn<QString>("header");
        // The header takes the last part of the path, so "/Users/me/shop" becomes "shop". The
        // agent travels as an int and is cast back in the test.
        QTest::newRow("Codex in a shop") << int(Agent::codex) << "/Users/me/shop" << "Codex needs permission · shop";
        QTest::newRow("no folder") << int(Agent::claude) << "" << "Claude needs permission · No folder";
    }
    void headers()
    {
        QFETCH(int, agent);
        QFETCH(QString, cwd);
        QFETCH(QString, header);
        RecordingReply reply;
        // Built by hand and not through ask(), which fixes the agent and sends a cwd in every
        // request.
        nlohmann::json payload{{"session_id", "s1"}, {"hook_event_name", "PermissionRequest"}, {"tool_name", "Bash"},
                               {"tool_input", {{"command", "ls"}}}};
        // An empty value leaves the key out altogether, which is what the "No folder" row is
        // about.
        if (!cwd.isEmpty())
            payload["cwd"] = cwd.toStdString();
        store().receivePermission(payload, std::nullopt, Agent(agent), reply.handle());
        settle();
        QVERIFY(prompt());
        QCOMPARE(prompt()->header(), header);
    }

    void withoutAnyTextItPointsToTheTerminal()
    {
        live->waitInTerminal(kSession);
        settle();
        QVERIFY(prompt());
        QCOMPARE(prompt()->request(), QStringLiteral("Answer in the terminal"));
        QVERIFY(prompt()->buttonTitles().isEmpty());
    }

    void withoutASession()
    {
        // Made directly, outside the notch, on a store that has had no request. The folder part is
        // then empty, unlike the "No folder" of a session without a cwd. A null store is accepted
        // too and also gives no buttons.
        AskContent content(model(), &store(), notch->viewClock);
        QCOMPARE(content.header(), QStringLiteral("Claude needs permission · "));
        QCOMPARE(content.request(), QString());
        QVERIFY(content.buttonTitles().isEmpty());
        AskContent noStore(model(), nullptr, notch->viewClock);
        QVERIFY(noStore.buttonTitles().isEmpty());
    }

    // Half a second after the request appeared, not before, Allow sends the decision.
    void allowIsGuardedAgainstEarlyClicks()
    {
        RecordingReply reply = ask(QStringLiteral("rm -rf build"));
        live->clock.advance(300ms);
        click(QStringLiteral("Allow"));
        QCOMPARE(reply.count(), 0);
        QVERIFY(prompt());
        // The advances add up to 600 ms, past the half second, whereas the first click came at
        // 300. That click was dropped without using up the request, so the same prompt can still
        // be answered.
        live->clock.advance(300ms);
        click(QStringLiteral("Allow"));
        QCOMPARE(reply.count(), 1);
        QCOMPARE(reply.sent().first(), std::optional(ClaudeStore::decision(true)));
        // The agent works again: the prompt gives way to its wings.
        QCOMPARE(model().live(), std::optional(LiveKind::claude));
        QVERIFY(!prompt());
    }

    void denySendsTheDenial()
    {
        RecordingReply reply = ask(QStringLiteral("rm -rf build"));
        // Moves past the half second first, so that the click guard plays no part here.
        live->clock.advance(600ms);
        click(QStringLiteral("Deny"));
        // Comparing the full list also shows that one answer was sent and no more.
        QCOMPARE(reply.sent(), (QList<std::optional<QByteArray>>{ClaudeStore::decision(false)}));
    }

    void reviewOpensTheAgentsTab()
    {
        RecordingReply reply = ask(QString(48, QLatin1Char('W')));
        // Starts from another tab, so that ending on the agents' tab must be the work of the
        // click. The clock is not advanced before it, unlike for Allow.
        model().setTab(NotchTab::home);
        click(QStringLiteral("Review"));
        QCOMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::claude);
        QCOMPARE(reply.count(), 0); // answered in the tab, still held
    }

    // A request not held here, its terminal running: put off, or the terminal brought forward.
    void laterPutsItAside()
    {
        live->agents.workspace.apps = {kTerminal};
        live->agents.workspace.front = kTerminal;
        ask(QStringLiteral("rm -rf build"), QStringLiteral("/work/app"), kTerminal.id);
        // The request has already come in as not held; clearing the front app now does not change
        // that, and Later is still offered.
        live->agents.workspace.front.reset();
        click(QStringLiteral("Later"));
        QVERIFY(store().setAside().contains(kSession));
        QCOMPARE(model().live(), std::optional(LiveKind::claude)); // the agent, waiting
        QVERIFY(!prompt());
        // Putting a request aside must not raise the terminal; that is left to the other button.
        QVERIFY(live->agents.workspace.activations.isEmpty());
    }
    void showBringsTheTerminalForward()
    {
        live->agents.workspace.apps = {kTerminal};
        live->agents.workspace.front = kTerminal;
        ask(QStringLiteral("rm -rf build"), QStringLiteral("/work/app"), kTerminal.id);
        click(QStringLiteral("Show Terminal"));
        QCOMPARE(live->agents.workspace.activations, QStringList{kTerminal.id});
        // Showing the terminal also sets the session aside, which is what makes the prompt leave
        // the notch.
        QVERIFY(store().setAside().contains(kSession));
        QVERIFY(!prompt());
    }

    void buttonsLightUpUnderThePointer()
    {
        ask(QStringLiteral("rm -rf build"));
        AlertButton* allow = prompt()->button(QStringLiteral("Allow"));
        AlertButton* deny = prompt()->button(QStringLiteral("Deny"));
        QVERIFY(allow->primary());
        QVERIFY(!deny->primary());
        // The primary button is filled with the text colour and carries black text; the other is
        // dark grey with text in the normal colour. Hover brightens the fills, to white and from
        // 0.16 to 0.22.
        QCOMPARE(allow->fill(), Palette::text());
        QCOMPARE(allow->textColour(), QColor(Qt::black));
        QCOMPARE(deny->fill(), Theme::grey(0.16));
        QCOMPARE(deny->textColour(), Palette::text());
        hover(*allow, true);
        hover(*deny, true);
        QCOMPARE(allow->fill(), QColor(Qt::white));
        QCOMPARE(deny->fill(), Theme::grey(0.22));
        // A change in the store keeps the same buttons, and their hover.
        live->agents.event(QStringLiteral("other"), "SessionStart");
        settle();
        // Compares pointers on purpose: buttons rebuilt on each store change would lose their
        // hover, and a click under way would lose its target.
        QCOMPARE(prompt()->button(QStringLiteral("Allow")), allow);
        QVERIFY(allow->hovered());
        hover(*allow, false);
        QCOMPARE(allow->fill(), Palette::text());
    }

    // The pointer that comes to answer finds the prompt still there; a click on it off its
    // buttons opens the panel, as a toast's does.
    void thePromptStaysUnderThePointer()
    {
        ask(QStringLiteral("rm -rf build"));
        // Read before the pointer moves, so that both moves aim at the area of the prompt as it
        // first appeared.
        const QRectF hot = controller().hotRect();
        notch->pointer.moveTo(hot.center());
        QVERIFY(controller().hovering());
        QVERIFY(!controller().panel().ignoresMouse());
        QCOMPARE(model().state(), NotchState::live);
        // A second, small move checks that motion inside the area does not open the panel either.
        notch->pointer.moveTo(hot.center() + QPointF(3, 1));
        QCOMPARE(model().state(), NotchState::live);

        QTest::mouseClick(prompt(), Qt::LeftButton, {}, QPoint(30, prompt()->height() - 20));
        QCOMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::claude);
    }

    // Elsewhere the notch still opens on hover.
    void otherActivitiesOpenOnHover()
    {
        live->focus.start();
        settle();
        // The same move to the middle that leaves a prompt in the live state opens the panel here.
        notch->pointer.moveTo(controller().hotRect().center());
        QCOMPARE(model().state(), NotchState::open);
    }
};

KESTRUM_TEST_MAIN(AskContentTest)
#include "tst_askcontent.moc"
