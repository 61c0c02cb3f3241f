/*
 * Checks permission requests, where an agent's hook stays connected and waits for a reply. Each
 * request goes to the store with a RecordingReply, and the store either lets it go at once with an
 * empty reply or holds it, giving the session a heldID and the full text. A held request then ends
 * through an answer, its expiry, a newer request or event, its host coming to the front, the
 * client leaving or the store's destruction. Whichever comes first, one reply is the limit, so
 * several tests move the clock on after the outcome and count again.
 */
#include "ClaudeStoreHarness.h"
#include "TestMain.h"

#include "agents/ClaudeDesktop.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace std::chrono_literals;
using nlohmann::json;
using Status = ClaudeSession::Status;
using Kind = ClaudeEvent::Kind;

Q_DECLARE_METATYPE(json)
Q_DECLARE_METATYPE(Status)

namespace {

// Also the cliSessionId in the record that showHost() writes; the two have to match for the record
// to be found.
const QString kSession = QStringLiteral("s1");
const QString kTerminal = QStringLiteral("org.gnome.Terminal");
// Answers are compared byte for byte, so the order of the keys and the lack of spaces count as
// well.
const QByteArray kAllow =
    R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})";
const QByteArray kDeny = R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":)"
                         R"({"behavior":"deny","message":"The user denied this from Kestrum."}}})";

// Serves both as the host of process 4242 and as the application in front, so that the two carry
// the same id.
RunningApp terminal()
{
    return RunningApp{kTerminal, QStringLiteral("Terminal"), 17};
}

// Newest first. Lets a test search the whole feed where the place of a line does not matter.
QStringList feedTexts(const ClaudeStore& store)
{
    QStringList texts;
    for (const ClaudeEvent& event : store.feed())
        texts.append(event.text);
    return texts;
}

} // namespace

// Each test has its own harness, and with it its own store and clock. Only showHost() leaves files
// behind, which its next row clears.
class HeldRequestsTest : public QObject
{
    Q_OBJECT

    // The session holds a request, with the invariants of a held request.
    static void verifyHeld(const ClaudeStoreHarness& h, const QString& session, const QString& fullRequest)
    {
        // A failed check returns from this helper only: the test counts as failed, but the calling
        // function runs on.
        const ClaudeSession held = h.session(session);
        QCOMPARE(held.status, Status::asking);
        QVERIFY(held.heldID.has_value());
        QCOMPARE(held.fullRequest, fullRequest);
        QVERIFY(h.store->answerable().contains(session));
    }

    static void verifyNotHeld(const ClaudeStoreHarness& h, const QString& session)
    {
        // Says nothing about the status, because a released session may still be asking, as after
        // expiry, or have moved on.
        const ClaudeSession released = h.session(session);
        QVERIFY(!released.heldID.has_value());
        QCOMPARE(released.fullRequest, QString());
        QVERIFY(!h.store->answerable().contains(session));
    }

private Q_SLOTS:
    void answers_data()
    {
        // An answer is ignored up to and including 500 ms after the request was held. 300 and 500
        // ms are ignored, and 600 ms goes through.
        QTest::addColumn<int>("after"); // ms after holding
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QByteArray>("sent"); // empty: nothing sent, still held
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("Allow after 0.3 s") << 300 << true << QByteArray() << Status::asking << QString();
        QTest::newRow("Allow at 0.5 s") << 500 << true << QByteArray() << Status::asking << QString();
        QTest::newRow("Allow after 0.6 s")
            << 600 << true << kAllow << Status::working << QStringLiteral("Allowed from Kestrum");
        // Denying leaves the session idle, where allowing sets it working.
        QTest::newRow("Deny after 0.6 s")
            << 600 << false << kDeny << Status::idle << QStringLiteral("Denied from Kestrum");
    }

    void answers()
    {
        QFETCH(int, after);
        QFETCH(bool, allow);
        QFETCH(QByteArray, sent);
        QFETCH(Status, status);
        QFETCH(QString, line);
        ClaudeStoreHarness h;
        // Supplies the verb and object expected at the end. The request that follows has a
        // different command and must not overwrite them.
        h.event(kSession, "PreToolUse", {{"tool_name", "Bash"}, {"tool_input", {{"command", "npm test"}}}});
        RecordingReply reply = h.askToRun(kSession, QStringLiteral("npm test --watch"));
        verifyHeld(h, kSession, QStringLiteral("npm test --watch"));
        // A copy of the session as the user saw it. It goes into answer() together with its id, so
        // the store can tell whether that request is still the one held.
        const ClaudeSession shown = h.session(kSession);
        h.clock.advance(std::chrono::milliseconds(after));
        h.store->answer(shown, shown.heldID, allow);
        // An answer that came too early uses nothing up, and the same id stays valid. With the
        // extra 300 ms the two rows stand at 600 and 800 ms, both past the limit.
        if (sent.isEmpty()) {
            QCOMPARE(reply.count(), 0);
            verifyHeld(h, kSession, QStringLiteral("npm test --watch"));
            // The same answer a moment later goes through.
            h.clock.advance(300ms);
            h.store->answer(shown, shown.heldID, allow);
            QCOMPARE(reply.sent(), (QList<std::optional<QByteArray>>{kAllow}));
            return;
        }
        // Compares the whole list, so a second reply would fail here too.
        QCOMPARE(reply.sent(), (QList<std::optional<QByteArray>>{sent}));
        QCOMPARE(ClaudeStore::decision(allow), sent);
        const ClaudeSession answered = h.session(kSession);
        QCOMPARE(answered.status, status);
        // The request is settled and its text goes, while verb and object still describe the tool
        // call.
        QCOMPARE(answered.request, QString());
        QCOMPARE(answered.verb, QStringLiteral("Running")); // from the tool call before
        QCOMPARE(answered.object, QStringLiteral("npm test"));
        verifyNotHeld(h, kSession);
        QCOMPARE(h.store->feed().first().text, line);
        QCOMPARE(h.store->feed().first().kind, allow ? Kind::tool : Kind::note);

        // Once answered, nothing more goes out.
        h.store->answer(shown, shown.heldID, !allow);
        // Runs well past the 60 s expiry, so a timer still active after the answer would show up
        // as a second reply.
        h.clock.advance(120s);
        QCOMPARE(reply.count(), 1);
    }

    // An answer counts only if its id is that of the request the given session holds now.
    void answersThatChangeNothing()
    {
        ClaudeStoreHarness h;
        RecordingReply first = h.askToRun(kSession, QStringLiteral("make"));
        const ClaudeSession firstShown = h.session(kSession);
        h.clock.advance(1s);
        // A session holds one request at a time, so the newer one pushes the first out.
        RecordingReply second = h.askToRun(kSession, QStringLiteral("make install"));
        QVERIFY(first.releasedOnce()); // superseded: its empty reply at once
        const ClaudeSession secondShown = h.session(kSession);
        QVERIFY(secondShown.heldID != firstShown.heldID);
        // Takes the second request past the first half second, so that the answers below are
        // turned down for their ids and not for coming early.
        h.clock.advance(1s);

        // Were this accepted, a user who had been shown "make" would allow "make install".
        h.store->answer(firstShown, firstShown.heldID, true); // the superseded id
        h.store->answer(secondShown, std::nullopt, true);     // no id
        ClaudeSession other = secondShown;
        // The id is right but the session is not; both have to fit.
        other.id = QStringLiteral("other");
        h.store->answer(other, secondShown.heldID, true); // no request of that session
        QCOMPARE(second.count(), 0);
        verifyHeld(h, kSession, QStringLiteral("make install"));
        QCOMPARE(first.count(), 1);

        // The newer request has its own 60 seconds.
        h.clock.advance(58s);
        // The second request came at 1 s and the clock now stands at 60 s. That is 60 s after the
        // first request but 59 s after the second, so a timer kept from the first would have ended
        // it.
        QCOMPARE(second.count(), 0);
        h.clock.advance(1s);
        QVERIFY(second.releasedOnce());
    }

    void expiry()
    {
        ClaudeStoreHarness h;
        // Made before the request, so it counts both changes: one when the session becomes
        // answerable and one when it no longer is.
        QSignalSpy answerable(h.store.get(), &ClaudeStore::answerableChanged);
        RecordingReply reply = h.askToRun(kSession, QStringLiteral("rm -rf build"));
        QCOMPARE(answerable.count(), 1);
        // One millisecond short of the limit, which pins the expiry to 60 s exactly.
        h.clock.advance(60s - 1ms);
        QCOMPARE(reply.count(), 0);
        h.clock.advance(1ms);
        QVERIFY(reply.releasedOnce());
        QCOMPARE(answerable.count(), 2);
        verifyNotHeld(h, kSession);
        // The empty reply decides nothing, so the session goes on asking with its text in place.
        QCOMPARE(h.session(kSession).status, Status::asking);
        QCOMPARE(h.session(kSession).request, QStringLiteral("rm -rf build"));
        // The held request has kept the session from being set aside so far, although it has asked
        // for longer than 30 s. The sweep at 90 s finds it released.
        QVERIFY(!h.store->setAside().contains(kSession));
        h.clock.advance(30s); // the next sweep
        QVERIFY(h.store->setAside().contains(kSession));
        h.clock.advance(10min);
        QCOMPARE(reply.count(), 1);
    }

    void answeredAtOnce_data()
    {
        // Each row gives one reason not to hold a request.
        QTest::addColumn<json>("request");
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("alerts");
        QTest::addColumn<int>("sounds");
        QTest::addColumn<QString>("line");
        // Can be held when alerts are on and its host is not in front; the first three rows change
        // just those conditions.
        const json bash = {{"tool_name", "Bash"}, {"tool_input", {{"command", "git push"}}}};
        QTest::newRow("host in front") << bash << "4242" << true << 1 << "Wants to: git push";
        // The id is compared without regard to case, and needs no process lookup.
        QTest::newRow("host in front, by its id")
            << bash << "ORG.GNOME.TERMINAL" << true << 1 << "Wants to: git push";
        // Without alerts there is no sound either, but the session and the feed still show the
        // request.
        QTest::newRow("alerts off") << bash << "" << false << 0 << "Wants to: git push";
        QTest::newRow("a request the notch cannot show")
            << json{{"tool_name", "Read"}, {"tool_input", {{"file_path", "/etc/passwd"}}}} << "" << true << 1
            << "Wants to: Read passwd";
        // The file lies in /work/other while the session works in /work/app.
        QTest::newRow("an edit outside the folder")
            << json{{"tool_name", "Edit"},
                    {"cwd", "/work/app"},
                    {"tool_input", {{"file_path", "/work/other/a.c"}}}}
            << "" << true << 1 << "Wants to: Edit a.c";
        QTest::newRow("a question") << json{{"tool_name", "AskUserQuestion"}} << "" << true << 1
                                    << "Has a question for you";
        QTest::newRow("a plan") << json{{"tool_name", "ExitPlanMode"}} << "" << true << 1
                                << "Wants you to approve its plan";
        // Two spaces leave an empty request, so there would be nothing for the user to judge.
        QTest::newRow("a blank command") << json{{"tool_name", "Bash"}, {"tool_input", {{"command", "  "}}}}
                                         << "" << true << 1 << "Wants to: ";
    }

    // Answered with the empty reply at once, yet the session asks and the feed says so.
    void answeredAtOnce()
    {
        QFETCH(json, request);
        QFETCH(QString, app);
        QFETCH(bool, alerts);
        QFETCH(int, sounds);
        QFETCH(QString, line);
        ClaudeStoreHarness h;
        // The terminal is in front in every row, but matters only where app leads to it. Rows with
        // an empty app have no host and are answered for their own reason.
        h.workspace.hosts.insert(4242, terminal());
        h.workspace.bringToFront(terminal());
        h.alerts = alerts;
        RecordingReply reply =
            h.ask(kSession, request, app.isEmpty() ? std::nullopt : std::optional<QString>(app));
        QVERIFY(reply.releasedOnce());
        QCOMPARE(h.session(kSession).status, Status::asking);
        verifyNotHeld(h, kSession);
        QCOMPARE(h.store->feed().first().text, line);
        QCOMPARE(h.store->feed().first().kind, Kind::ask);
        // Builds a list of that many names, so number and name are checked together; zero gives an
        // empty list.
        QCOMPARE(h.sounds, QStringList(sounds, QStringLiteral("Funk")));
    }

    // A request answered at once leaves the one held for the same session in place, text and all.
    void heldRequestKeepsItsText()
    {
        ClaudeStoreHarness h;
        h.workspace.hosts.insert(4242, terminal());
        RecordingReply held = h.askToRun(kSession, QStringLiteral("make deploy"), QStringLiteral("4242"));
        const ClaudeSession shown = h.session(kSession);
        QCOMPARE(shown.request, QStringLiteral("make deploy"));
        // Sets the field directly, because bringToFront() would announce the change and let the
        // held request go.
        h.workspace.front = terminal(); // switched without the store seeing it, as on a busy desktop
        // Finds its host in front and is answered at once, so it does not take the place of the
        // held one.
        RecordingReply now = h.askToRun(kSession, QStringLiteral("make clean"), QStringLiteral("4242"));
        QVERIFY(now.releasedOnce());
        QCOMPARE(h.sounds.size(), 1); // it was asking already
        QCOMPARE(h.store->feed().first().text, QStringLiteral("Wants to: make clean"));
        const ClaudeSession after = h.session(kSession);
        // The session must show what an answer would allow. If the text changed to "make clean",
        // the user would read that and allow "make deploy".
        QCOMPARE(after.request, QStringLiteral("make deploy"));
        QCOMPARE(after.heldID, shown.heldID);
        verifyHeld(h, kSession, QStringLiteral("make deploy"));
        h.clock.advance(1s);
        // The held request can still be answered, using the session as it looks after the second
        // request.
        h.store->answer(after, after.heldID, true);
        QCOMPARE(held.sent(), (QList<std::optional<QByteArray>>{kAllow}));
    }

    // Events that show the agent has moved on let the request go. The last two rows do not, and
    // leave it answerable.
    void eventsOfTheSession_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("releases");
        QTest::newRow("PreToolUse") << "PreToolUse" << true;
        QTest::newRow("Stop") << "Stop" << true;
        // Releases the request even though the store takes nothing else from such an event.
        QTest::newRow("an event the store does not follow") << "Continuing" << true;
        QTest::newRow("SessionEnd") << "SessionEnd" << true;
        QTest::newRow("AgentResponse") << "AgentResponse" << false;
        QTest::newRow("Notification") << "Notification" << false;
    }

    void eventsOfTheSession()
    {
        QFETCH(QString, event);
        QFETCH(bool, releases);
        ClaudeStoreHarness h;
        RecordingReply reply = h.askToRun(kSession, QStringLiteral("ls"));
        // A second session with a request of its own shows that an event touches only the session
        // it names.
        RecordingReply other = h.askToRun(QStringLiteral("s2"), QStringLiteral("ls"));
        // The message speaks of permission so that the Notification row repeats the ask instead of
        // adding a note.
        h.event(kSession, event.toUtf8().constData(), {{"message", "permission please"}});
        QCOMPARE(reply.releasedOnce(), releases);
        // Needed besides the line above, since releasedOnce() alone would not tell no reply from
        // several.
        QCOMPARE(reply.count(), releases ? 1 : 0);
        QCOMPARE(other.count(), 0);
        QCOMPARE(h.store->answerable().contains(kSession), !releases);
        // After SessionEnd there is no session left to look at.
        if (releases && event != QLatin1String("SessionEnd"))
            verifyNotHeld(h, kSession); // the event's own update keeps it released
    }

    void hostComesToFront()
    {
        ClaudeStoreHarness h;
        h.workspace.hosts.insert(4242, terminal());
        RecordingReply reply = h.askToRun(kSession, QStringLiteral("ls"), QStringLiteral("4242"));
        // Another application, and then one with an empty id, must leave the request alone.
        h.workspace.bringToFront(
            RunningApp{QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), 9});
        h.workspace.bringToFront(RunningApp{});
        QCOMPARE(reply.count(), 0);
        // Matches by id whatever the case, and needs no name.
        h.workspace.bringToFront(RunningApp{QStringLiteral("Org.Gnome.Terminal"), QString(), 17});
        QVERIFY(reply.releasedOnce());
        verifyNotHeld(h, kSession);
        // The reply was empty, so the question is still open and the status stays.
        QCOMPARE(h.session(kSession).status, Status::asking);
    }

    // A client that has gone cannot be answered: its request is let go, and nothing claims
    // that the agent was told.
    void clientGone_data()
    {
        // Each row puts the loss of the client at a different point on the way from arrival to
        // answer.
        QTest::addColumn<QString>("when");
        QTest::newRow("noticed while held") << "held";
        QTest::newRow("gone before the store heard") << "unnoticed";
        QTest::newRow("gone while the answer was sent") << "sending";
        QTest::newRow("gone before the request arrived") << "before";
    }

    void clientGone()
    {
        QFETCH(QString, when);
        ClaudeStoreHarness h;
        // A living request for the same session, there to show whether the newer one displaces it.
        RecordingReply earlier = h.askToRun(kSession, QStringLiteral("make"));
        h.clock.advance(1s);
        RecordingReply reply;
        if (when == QLatin1String("before"))
            reply.leave();
        json request = {{"session_id", kSession.toStdString()},
                        {"tool_name", "Bash"},
                        {"tool_input", {{"command", "make install"}}}};
        // Called directly because the reply has to exist beforehand: in one row its client leaves
        // before the store sees the request.
        h.store->receivePermission(request, std::nullopt, Agent::claude, reply.handle());
        if (when == QLatin1String("before")) {
            QVERIFY(reply.releasedOnce());
            QCOMPARE(earlier.count(), 0); // a dead request does not displace a living one
            verifyHeld(h, kSession, QStringLiteral("make"));
            return;
        }
        // In the other rows the client was still there on arrival, so the newer request took the
        // place of the earlier one.
        QVERIFY(earlier.releasedOnce());
        const ClaudeSession shown = h.session(kSession);
        h.clock.advance(1s);
        // The three ways differ in what the store knows when the answer comes: that the client has
        // left, nothing yet, or only later that the sending failed.
        if (when == QLatin1String("held"))
            reply.leave();
        else if (when == QLatin1String("unnoticed"))
            reply.leaveUnnoticed();
        else
            reply.holdDelivery();
        h.store->answer(shown, shown.heldID, true);
        if (when == QLatin1String("sending"))
            reply.deliver(false);
        QCOMPARE(reply.count(), 1);
        // Searches the whole feed, since the line must not appear in any place.
        QVERIFY(!feedTexts(*h.store).contains(QStringLiteral("Allowed from Kestrum")));
        QCOMPARE(h.session(kSession).status, Status::asking);
        verifyNotHeld(h, kSession);
        // Passes the expiry, which must not add another reply.
        h.clock.advance(2min);
        QCOMPARE(reply.count(), 1);
    }

    // The agent may report again before the answer's delivery is known; its news wins.
    void eventWhileTheAnswerIsOnItsWay()
    {
        ClaudeStoreHarness h;
        RecordingReply reply = h.askToRun(kSession, QStringLiteral("make"));
        const ClaudeSession shown = h.session(kSession);
        h.clock.advance(1s);
        reply.holdDelivery();
        h.store->answer(shown, shown.heldID, true);
        // The status waits for the delivery: were it set right away, a failed sending would leave
        // a session shown as working that still asks.
        QCOMPARE(h.session(kSession).status, Status::asking); // not yet known to have arrived
        h.event(kSession, "Notification", {{"notification_type", "permission_prompt"}});
        reply.deliver(true);
        // A delivered answer would normally set the session working, as in answers(). The
        // notification came after the answer was given, so its status stands, and only the feed
        // line is added.
        QCOMPARE(h.session(kSession).status, Status::asking);
        QCOMPARE(h.store->feed().first().text, QStringLiteral("Allowed from Kestrum"));
    }

    // Quitting answers every request still held.
    void destroyedStoreReleases()
    {
        // Held in an optional so that reset() can destroy the store in mid-test, while the replies
        // live outside it and record what happens.
        std::optional<ClaudeStoreHarness> h(std::in_place);
        RecordingReply one = h->askToRun(QStringLiteral("a"), QStringLiteral("ls"));
        RecordingReply two = h->askToRun(QStringLiteral("b"), QStringLiteral("ls"));
        h.reset();
        QVERIFY(one.releasedOnce());
        QVERIFY(two.releasedOnce());
    }

    void showHost_data()
    {
        // A title is expected only where the host is among the running applications. Without one,
        // nothing is activated or opened and the session is not set aside.
        QTest::addColumn<QString>("app"); // the session's host; empty: none
        QTest::addColumn<QList<RunningApp>>("running");
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QStringList>("activated");
        QTest::addColumn<bool>("linkOpened");
        QTest::addColumn<bool>("setAside");
        const RunningApp desktop{ClaudeStore::desktopApp, QStringLiteral("Claude"), 30};
        QTest::newRow("no host") << "" << QList<RunningApp>{terminal()} << false << std::optional<QString>()
                                 << QStringList() << false << false;
        QTest::newRow("host not running") << kTerminal << QList<RunningApp>() << false
                                          << std::optional<QString>() << QStringList() << false << false;
        QTest::newRow("terminal") << kTerminal << QList<RunningApp>{terminal()} << false
                                  << std::optional<QString>(QStringLiteral("Show Terminal"))
                                  << QStringList{kTerminal} << false << true;
        // Without a name the title falls back to "Show app", while the activation still goes by
        // the id.
        QTest::newRow("host without a name")
            << kTerminal << QList<RunningApp>{RunningApp{kTerminal, QString(), 17}} << false
            << std::optional<QString>(QStringLiteral("Show app")) << QStringList{kTerminal} << false << true;
        // With a record the desktop app is reached through a link to the very session, so it is
        // not activated as well.
        QTest::newRow("desktop app with the session's record")
            << ClaudeStore::desktopApp << QList<RunningApp>{desktop} << true
            << std::optional<QString>(QStringLiteral("Show Claude")) << QStringList() << true << true;
        // Without a record there is no session to link to, and the app is merely activated.
        QTest::newRow("desktop app without a record")
            << ClaudeStore::desktopApp << QList<RunningApp>{desktop} << false
            << std::optional<QString>(QStringLiteral("Show Claude")) << QStringList{ClaudeStore::desktopApp}
            << false << true;
    }

    void showHost()
    {
        QFETCH(QString, app);
        QFETCH(QList<RunningApp>, running);
        QFETCH(bool, withRecord);
        QFETCH(std::optional<QString>, title);
        QFETCH(QStringList, activated);
        QFETCH(bool, linkOpened);
        QFETCH(bool, setAside);
        // Two levels below the sessions folder, so the record has to be looked for at that depth.
        const QString folder = ClaudeDesktop::sessionsFolder() + QStringLiteral("/a/b");
        // The row with a record leaves its file behind, and the row after it would otherwise find
        // it.
        QDir(ClaudeDesktop::sessionsFolder()).removeRecursively();
        if (withRecord) {
            QVERIFY(QDir().mkpath(folder));
            // The file's name without its ending becomes the session in the link. The file closes
            // at the end of this block, which writes the record out before the store looks for it.
            QFile record(folder + QStringLiteral("/local_abc.json"));
            QVERIFY(record.open(QIODevice::WriteOnly));
            record.write(R"({"cliSessionId":"s1","title":"x"})");
        }
        ClaudeStoreHarness h;
        // Set before the title is asked for, as the title depends on what is running.
        h.workspace.apps = running;
        RecordingReply reply = h.askToRun(kSession, QStringLiteral("ls"),
                                          app.isEmpty() ? std::nullopt : std::optional<QString>(app));
        const ClaudeSession session = h.session(kSession);
        QCOMPARE(h.store->showTitle(session), title);
        h.store->showHost(session);
        QCOMPARE(h.workspace.activations, activated);
        QCOMPARE(h.opened.size(), linkOpened ? 1 : 0);
        if (linkOpened)
            QCOMPARE(h.opened.first().toString(), QStringLiteral("claude://code/continue?session=local_abc"));
        // Set aside only where there was a host to show; the session has just begun to ask, so no
        // sweep can have done it.
        QCOMPARE(h.store->setAside().contains(kSession), setAside);
        QCOMPARE(reply.count(), 0); // only the host's activation lets it go
    }
};

// As the class is defined in this source file, the code moc makes for it is included after it.
KESTRUM_TEST_MAIN(HeldRequestsTest)
#include "tst_heldrequests.moc"
