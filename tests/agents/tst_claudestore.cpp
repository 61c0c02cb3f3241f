/*
 * Feeds hook events to a ClaudeStore through a harness with a hand-driven clock, then checks the
 * sessions, feed lines, sounds, signals and settings that result. Most tests are tables: a slot
 * ending in _data fills the rows, and the slot of the same name runs once per row. prepare()
 * reaches the starting state through ordinary events, so those rows also lean on the events it
 * sends. Tests that need a store build their own harness, and init() empties QSettings first, so
 * neither store state nor settings pass from one row to the next. Files in the home folder do
 * outlive a harness, and connections() removes its own.
 */
#include "ClaudeStoreHarness.h"
#include "TestMain.h"
#include "agents/AgentHooks.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using nlohmann::json;
using Status = ClaudeSession::Status;
using Kind = ClaudeEvent::Kind;

// QTest keeps table cells as meta types, so a type used as a column has to be declared to it. The
// macro specialises a Qt template and must stay at global scope, outside the namespace below.
Q_DECLARE_METATYPE(json)
Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Agent)

namespace {

const QString kSession = QStringLiteral("s1");
// The tool call behind most expected texts: it gives the verb "Running", "make build" as both
// object and request, and the session name "app" from the last part of cwd.
const json kBuild = {
    {"tool_name", "Bash"}, {"tool_input", {{"command", "make build"}}}, {"cwd", "/work/app"}};

// A script that is missing or cannot be opened gives empty bytes, so the comparison in
// connections() fails instead of this helper.
QByteArray script()
{
    QFile file(AgentHooks::scriptPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The newest line stands first. An empty feed gives the same empty string as a line without text,
// so events() checks the feed's size before it compares the text.
QString feedText(const ClaudeStore& store)
{
    return store.feed().isEmpty() ? QString() : store.feed().first().text;
}

} // namespace

class ClaudeStoreTest : public QObject
{
    Q_OBJECT

    // Brings session s1 into a status through the events an agent sends.
    static void prepare(ClaudeStoreHarness& h, const QString& prior)
    {
        // Sends nothing, so the event under test is the one that has to create the session.
        if (prior == QLatin1String("new"))
            return;
        // Idle comes from a session start alone. With no tool call behind it, verb, object and
        // request are still empty in the rows that start here.
        if (prior == QLatin1String("idle")) {
            h.event(kSession, "SessionStart", {{"cwd", "/work/app"}});
            return;
        }
        // Working, asking and done share this call, which is why their rows expect "make build" as
        // the request. A prior with any other name also ends here, as working.
        h.event(kSession, "PreToolUse", kBuild);
        // Asking leaves a feed line and possibly a sound of its own, so events() takes its counts
        // after prepare() has run.
        if (prior == QLatin1String("asking"))
            h.event(kSession, "Notification", {{"notification_type", "permission_prompt"}, {"message", "x"}});
        else if (prior == QLatin1String("done"))
            h.event(kSession, "Stop");
    }

private Q_SLOTS:
    // QTest calls this before every test function and every row. The store keeps the agents it has
    // heard from in QSettings, and a leftover one would break the tests that compare the exact
    // set.
    void init() { QSettings().clear(); }

    void events_data()
    {
        // The first four columns are the input and the rest the expected result. The line and
        // sound columns concern only what the event adds, not what prepare() left behind.
        QTest::addColumn<QString>("prior");
        QTest::addColumn<QString>("event");
        QTest::addColumn<json>("extra");
        QTest::addColumn<bool>("alerts");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("kind"); // -1: no new feed line
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("sounds");
        const json none = json::object();
        const json permission = {{"notification_type", "permission_prompt"}, {"message", "Claude needs you"}};
        const int noLine = -1;
        // clang-format off
        QTest::newRow("new, SessionStart") << "new" << "SessionStart" << none << true
            << Status::idle << "" << "" << "" << noLine << "" << 0;
        // A new start clears the done status but keeps the request of the last tool call.
        QTest::newRow("done, SessionStart") << "done" << "SessionStart" << none << true
            << Status::idle << "" << "" << "make build" << noLine << "" << 0;
        // The prompt is trimmed for the feed: "  fix the tests\n" becomes "fix the tests".
        QTest::newRow("idle, prompt") << "idle" << "UserPromptSubmit" << json{{"prompt", "  fix the tests\n"}} << true
            << Status::working << "Thinking" << "" << "" << int(Kind::prompt) << "fix the tests" << 0;
        // A prompt of nothing but white space still starts work and clears the old object and
        // request. Trimmed, it is empty, so it gets no feed line.
        QTest::newRow("asking, blank prompt") << "asking" << "UserPromptSubmit" << json{{"prompt", " \n\t "}} << true
            << Status::working << "Thinking" << "" << "" << noLine << "" << 0;
        // A path is shortened to its last part: /work/app/main.c gives the object "main.c" and the
        // request "Read main.c".
        QTest::newRow("new, PreToolUse") << "new" << "PreToolUse"
            << json{{"tool_name", "Read"}, {"tool_input", {{"file_path", "/work/app/main.c"}}}} << true
            << Status::working << "Reading" << "main.c" << "Read main.c" << int(Kind::tool) << "Read main.c" << 0;
        // tool_input may be something other than an object. The call still counts as work, with an
        // empty object, and the request keeps its trailing space: "Search for ".
        QTest::newRow("done, PreToolUse without input") << "done" << "PreToolUse"
            << json{{"tool_name", "Grep"}, {"tool_input", "not an object"}} << true
            << Status::working << "Searching" << "" << "Search for " << int(Kind::tool) << "Search for " << 0;
        // A finished tool does not wake an idle session, nor a done one in the next row. Of these
        // three rows only the asking one changes status.
        QTest::newRow("idle, PostToolUse") << "idle" << "PostToolUse" << none << true
            << Status::idle << "" << "" << "" << noLine << "" << 0;
        QTest::newRow("done, PostToolUse") << "done" << "PostToolUse" << none << true
            << Status::done << "" << "" << "make build" << noLine << "" << 0;
        // A tool that has finished must have been permitted, so the session goes back to working
        // with the verb and object of the call before.
        QTest::newRow("asking, PostToolUse") << "asking" << "PostToolUse" << none << true
            << Status::working << "Running" << "make build" << "make build" << noLine << "" << 0;
        // The feed line is built from the pending request, so the message "Claude needs you" does
        // not appear in it.
        QTest::newRow("working, permission notification") << "working" << "Notification" << permission << true
            << Status::asking << "Running" << "make build" << "make build" << int(Kind::ask)
            << "Wants to: make build" << 1;
        // A repeated prompt while the session already asks adds neither a line nor a sound.
        QTest::newRow("asking, permission notification") << "asking" << "Notification" << permission << true
            << Status::asking << "Running" << "make build" << "make build" << noLine << "" << 0;
        // Without a notification_type the message decides, whatever its case. The idle session has
        // no request to name, so the message itself becomes the line.
        QTest::newRow("idle, message naming Permission") << "idle" << "Notification"
            << json{{"message", "Needs PERMISSION to go on"}} << true
            << Status::asking << "" << "" << "" << int(Kind::ask) << "Needs PERMISSION to go on" << 1;
        // Turning alerts off silences the sound only; status and feed line match the row with
        // alerts on.
        QTest::newRow("working, permission notification, alerts off") << "working" << "Notification" << permission
            << false << Status::asking << "Running" << "make build" << "make build" << int(Kind::ask)
            << "Wants to: make build" << 0;
        // A message that does not speak of permission is a note and leaves the status alone.
        QTest::newRow("working, other notification") << "working" << "Notification"
            << json{{"message", "Waiting for your input"}, {"notification_type", "idle_prompt"}} << true
            << Status::working << "Running" << "make build" << "make build" << int(Kind::note)
            << "Waiting for your input" << 0;
        QTest::newRow("working, empty notification") << "working" << "Notification" << none << true
            << Status::working << "Running" << "make build" << "make build" << noLine << "" << 0;
        // Stopping empties verb and object, which describe work under way, and keeps the request.
        QTest::newRow("working, Stop") << "working" << "Stop" << none << true
            << Status::done << "" << "" << "make build" << noLine << "" << 0;
        // Nothing visible changes here, yet the event counts as followed: events() expects the
        // time of the last event to move.
        QTest::newRow("working, AgentResponse") << "working" << "AgentResponse"
            << json{{"last_assistant_message", "ok"}} << true
            << Status::working << "Running" << "make build" << "make build" << noLine << "" << 0;
        // Differs from the row above in that even the time of the last event has to stay as it
        // was.
        QTest::newRow("asking, unknown event") << "asking" << "Continuing" << none << true
            << Status::asking << "Running" << "make build" << "make build" << noLine << "" << 0;
        // clang-format on
    }

    void events()
    {
        QFETCH(QString, prior);
        QFETCH(QString, event);
        QFETCH(json, extra);
        QFETCH(bool, alerts);
        QFETCH(Status, status);
        QFETCH(QString, verb);
        QFETCH(QString, object);
        QFETCH(QString, request);
        QFETCH(int, kind);
        QFETCH(QString, line);
        QFETCH(int, sounds);
        ClaudeStoreHarness h;
        prepare(h, prior);
        h.alerts = alerts;
        // Both counts are taken after prepare(), since an asking session already has its own line
        // and sound.
        const qsizetype feedBefore = h.store->feed().size();
        const qsizetype soundsBefore = h.sounds.size();
        // Puts the event at another time than those of prepare(). Without the step, the check of
        // lastEvent below could not tell a followed event from an ignored one.
        h.clock.advance(5s);
        h.event(kSession, event.toUtf8().constData(), extra);

        const ClaudeSession session = h.session(kSession);
        QCOMPARE(session.status, status);
        QCOMPARE(session.verb, verb);
        QCOMPARE(session.object, object);
        QCOMPARE(session.request, request);
        // An event adds one line at most; a negative kind stands for none.
        QCOMPARE(h.store->feed().size(), feedBefore + (kind < 0 ? 0 : 1));
        if (kind >= 0) {
            QCOMPARE(int(h.store->feed().first().kind), kind);
            QCOMPARE(feedText(*h.store), line);
            QCOMPARE(h.store->feed().first().session, kSession);
        }
        QCOMPARE(h.sounds.size() - soundsBefore, sounds);
        // Runs over all sounds, including one that prepare() may have caused.
        for (const QString& name : h.sounds)
            QCOMPARE(name, QStringLiteral("Funk"));
        // An event the store does not follow leaves even the time of the last event alone.
        const bool followed = event != QLatin1String("Continuing");
        // Comparing two truth values checks both directions: a followed event must carry the
        // current time, and an ignored one must not.
        QCOMPARE(session.lastEvent == h.clock.now(), followed);
        QCOMPARE(h.store->sessions().size(), 1);
    }

    // A new session goes to the front, while an event for a known one updates it where it stands,
    // so the list does not jump under the user.
    void sessionsKeepTheirPlace()
    {
        ClaudeStoreHarness h;
        // Made before the first event, so that the sessions' creation is counted too.
        QSignalSpy changes(h.store.get(), &ClaudeStore::sessionsChanged);
        h.event(QStringLiteral("a"), "PreToolUse", kBuild);
        h.event(QStringLiteral("b"), "SessionStart", {{"cwd", ""}});
        QCOMPARE(h.store->sessions().size(), 2);
        QCOMPARE(h.store->sessions()[0].id, QStringLiteral("b"));
        // An empty cwd leaves the folder empty, and the name falls back to a fixed text.
        QCOMPARE(h.store->sessions()[0].name(), QStringLiteral("No folder"));
        QCOMPARE(h.store->sessions()[1].name(), QStringLiteral("app"));

        h.event(QStringLiteral("a"), "UserPromptSubmit", {{"cwd", "/work/other"}});
        QCOMPARE(h.store->sessions()[1].id, QStringLiteral("a")); // updated in place
        QCOMPARE(h.store->sessions()[1].folder, QStringLiteral("/work/other"));
        h.event(QStringLiteral("a"), "PostToolUse", {{"cwd", ""}});
        QCOMPARE(h.store->sessions()[1].folder, QStringLiteral("/work/other")); // an empty cwd keeps it
        // One signal for each of the four events: two that created a session and two that updated
        // one.
        QCOMPARE(changes.count(), 4);
    }

    void unusablePayloads_data()
    {
        // Each row lacks something needed to tell which session or which event is meant, or has it
        // in the wrong type. A number in place of a string has to be ignored, not thrown on.
        QTest::addColumn<json>("payload");
        QTest::addColumn<Agent>("agent");
        QTest::newRow("no event name") << json{{"session_id", "s"}} << Agent::codex;
        QTest::newRow("event name not a string")
            << json{{"session_id", "s"}, {"hook_event_name", 3}} << Agent::claude;
        QTest::newRow("session id not a string")
            << json{{"session_id", 7}, {"hook_event_name", "Stop"}} << Agent::claude;
        QTest::newRow("empty") << json::object() << Agent::cursor;
        // The event name is in the form expected of this agent, but session_id does not count as
        // its conversation, so there is no session to update.
        QTest::newRow("Antigravity without its own id")
            << json{{"session_id", "s"}, {"hookEventName", "Stop"}} << Agent::antigravity;
    }

    // Dropped without a trace, but the agent has been heard from.
    void unusablePayloads()
    {
        QFETCH(json, payload);
        QFETCH(Agent, agent);
        ClaudeStoreHarness h;
        h.post(payload, agent);
        QVERIFY(h.store->sessions().isEmpty());
        QVERIFY(h.store->feed().isEmpty());
        // The agent is recorded although its payload was dropped, both in memory and in the
        // settings, where it is stored by its raw value.
        QCOMPARE(h.store->heardFrom(), QSet<Agent>{agent});
        QCOMPARE(QSettings().value(QStringLiteral("agents.heardFrom")).toStringList(),
                 QStringList{Agents::rawValue(agent)});
    }

    // Cursor names things differently: conversation_id for the session, a lower-case first letter
    // in the event, Shell for the tool and a list of workspace roots in place of cwd. All of it
    // has to land in the same session fields.
    void agentsArePayloadsInTheirOwnShape()
    {
        ClaudeStoreHarness h;
        h.post({{"conversation_id", "c1"},
                {"hook_event_name", "preToolUse"},
                {"tool_name", "Shell"},
                {"tool_input", {{"command", "npm test"}}},
                {"workspace_roots", {"/work/site"}}},
               Agent::cursor);
        const ClaudeSession session = h.session(QStringLiteral("c1"));
        QCOMPARE(session.agent, Agent::cursor);
        QCOMPARE(session.status, Status::working);
        QCOMPARE(session.object, QStringLiteral("npm test"));
        QCOMPARE(session.folder, QStringLiteral("/work/site"));
    }

    // The `app` query item is the hook's parent process: resolved to the application it runs in.
    void hostApplication_data()
    {
        QTest::addColumn<QStringList>("apps"); // one per event, in order
        QTest::addColumn<std::optional<QString>>("host");
        QTest::newRow("process in a terminal")
            << QStringList{"4242"} << std::optional<QString>(QStringLiteral("org.gnome.Terminal"));
        // Text that is not a list of process numbers is taken as an application id, without a
        // lookup.
        QTest::newRow("an application id kept as it is")
            << QStringList{"com.mitchellh.ghostty"}
            << std::optional<QString>(QStringLiteral("com.mitchellh.ghostty"));
        QTest::newRow("a process in no application") << QStringList{"999"} << std::optional<QString>();
        // Three events: 4242 finds the terminal, 999 finds nothing, and the empty string is sent
        // as no app at all. Neither of the last two may clear the host already found.
        QTest::newRow("a later unknown process keeps the host")
            << QStringList{"4242", "999", ""} << std::optional<QString>(QStringLiteral("org.gnome.Terminal"));
        // A minus sign keeps the text from being read as a process number, so it stays as an id,
        // although 4242 itself would have been found.
        QTest::newRow("negative is no process")
            << QStringList{"-4242"} << std::optional<QString>(QStringLiteral("-4242"));
        // The shell that ran the hook has exited; its parent, the agent, runs in the terminal.
        QTest::newRow("the hook's shell gone, its ancestor in a terminal")
            << QStringList{"31337 4242 17"} << std::optional<QString>(QStringLiteral("org.gnome.Terminal"));
        QTest::newRow("no process of the chain in an application") << QStringList{"31337 999"}
                                                                   << std::optional<QString>();
    }

    void hostApplication()
    {
        QFETCH(QStringList, apps);
        QFETCH(std::optional<QString>, host);
        ClaudeStoreHarness h;
        // The only process with a host, inserted before any event is sent. In the chain "31337
        // 4242 17" the first number finds nothing and the second gives the terminal; in "31337
        // 999" both fail.
        h.workspace.hosts.insert(
            4242, RunningApp{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 17});
        for (const QString& app : apps)
            h.event(kSession, "PreToolUse", kBuild,
                    app.isEmpty() ? std::nullopt : std::optional<QString>(app));
        QCOMPARE(h.session(kSession).app, host);
    }

    // The end of a session must also take its id out of the set-aside ones, or the set would go on
    // naming a session that is gone. It has to be asking first, as only then can it be put aside.
    void sessionEndRemoves()
    {
        ClaudeStoreHarness h;
        prepare(h, QStringLiteral("asking"));
        h.store->putAside(kSession);
        QCOMPARE(h.store->setAside(), QSet<QString>{kSession});
        h.event(kSession, "SessionEnd");
        QVERIFY(h.store->sessions().isEmpty());
        QVERIFY(h.store->setAside().isEmpty());
    }

    void setAsideOnlyHoldsAskingSessions()
    {
        ClaudeStoreHarness h;
        prepare(h, QStringLiteral("working"));
        // The session is working, so the call has no effect.
        h.store->putAside(kSession);
        QVERIFY(h.store->setAside().isEmpty());
        h.event(kSession, "Notification", {{"message", "permission?"}});
        // Made after the call that was ignored, so it counts from the first one that takes effect.
        // Putting the same session aside twice gives a single signal.
        QSignalSpy changes(h.store.get(), &ClaudeStore::setAsideChanged);
        h.store->putAside(kSession);
        h.store->putAside(kSession);
        QCOMPARE(changes.count(), 1);
        QVERIFY(!h.store->alerting());
        // Being set aside stops the alert but not the asking: the session is still the one
        // asking() returns.
        QCOMPARE(h.store->asking()->id, kSession);
        h.event(kSession, "PostToolUse"); // no longer asking
        QVERIFY(h.store->setAside().isEmpty());
        QCOMPARE(changes.count(), 2);
    }

    // Checks how a message becomes one feed line, and how many lines the feed keeps.
    void feedLines()
    {
        ClaudeStoreHarness h;
        const QString combining = QStringLiteral("e\u0301"); // one character, two code units
        h.event(kSession, "Notification", {{"message", "first\nsecond\nthird"}});
        QCOMPARE(feedText(*h.store), QStringLiteral("first second third"));
        // The limit is 200 characters as the reader sees them: 250 pairs of two code units are cut
        // to 200 pairs, or 400 units. Cutting at 200 units would leave only 100 pairs.
        h.event(kSession, "Notification", {{"message", combining.repeated(250).toStdString()}});
        QCOMPARE(feedText(*h.store), combining.repeated(200));
        // With the two lines above this makes 82, and the feed holds 80, so the two oldest drop
        // out.
        for (int i = 0; i < 80; ++i)
            h.event(kSession, "Notification", {{"message", QString::number(i).toStdString()}});
        QCOMPARE(h.store->feed().size(), 80);
        QCOMPARE(h.store->feed().first().text, QStringLiteral("79"));
        QCOMPARE(h.store->feed().last().text, QStringLiteral("0")); // both older lines gone
        QCOMPARE(h.store->feed().first().date, h.clock.now());
        // The clock stood still throughout, so these lines share one date and only their ids tell
        // them apart.
        QVERIFY(h.store->feed()[0].id != h.store->feed()[1].id);
    }

    // Follows two sessions through the summaries drawn from the whole list: which one is working,
    // which one asks, and whether anything needs the user.
    void derivedViews()
    {
        ClaudeStoreHarness h;
        QVERIFY(!h.store->working() && !h.store->asking() && !h.store->needsAttention());
        h.event(QStringLiteral("old"), "PreToolUse", kBuild);
        h.event(QStringLiteral("front"), "PreToolUse", kBuild); // same time, nearer the front
        QCOMPARE(h.store->working()->id, QStringLiteral("front"));
        // Ends the tie between the two times; otherwise position would decide again and "front"
        // would stay first.
        h.clock.advance(1s);
        // Leaves the session working but renews the time of its last event, which is what puts it
        // ahead.
        h.event(QStringLiteral("old"), "PostToolUse");
        QCOMPARE(h.store->working()->id, QStringLiteral("old")); // the latest event wins

        h.event(QStringLiteral("front"), "Notification", {{"notification_type", "permission_prompt"}});
        QVERIFY(h.store->needsAttention());
        h.store->putAside(QStringLiteral("front"));
        QVERIFY(h.store->needsAttention()); // set aside, still asking
        QVERIFY(!h.store->alerting());
        // Stopping ends the asking, so from here on only the unseen finish needs attention. Once
        // that is marked as seen nothing does, although "old" is still working.
        h.event(QStringLiteral("front"), "Stop");
        QVERIFY(h.store->unseenDone());
        QVERIFY(h.store->needsAttention());
        h.store->markDoneSeen();
        QVERIFY(!h.store->needsAttention());
    }

    // The alert takes at most 48 characters on a single line. The rows stand on both sides of that
    // limit and try the less common Unicode line breaks as well.
    void fitsInAlert_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("fits");
        QTest::newRow("48 characters") << QString(48, QLatin1Char('a')) << true;
        QTest::newRow("49 characters") << QString(49, QLatin1Char('a')) << false;
        // Each emoji takes two UTF-16 code units, so counting with QString::size() would give 96
        // and turn this request down.
        QTest::newRow("48 emoji, 96 code units") << QStringLiteral("\U0001F600").repeated(48) << true;
        QTest::newRow("a line feed") << QStringLiteral("ls\nrm") << false;
        QTest::newRow("a line separator") << QStringLiteral("ls\u2028rm") << false;
        QTest::newRow("a next line") << QStringLiteral("ls\u0085rm") << false;
        QTest::newRow("a vertical tab") << QStringLiteral("ls\vrm") << false;
        QTest::newRow("a tab is no line break") << QStringLiteral("ls\trm") << true;
    }

    void fitsInAlert()
    {
        QFETCH(QString, request);
        QFETCH(bool, fits);
        // fitsInAlert() looks at the session's own text, so no store is needed.
        ClaudeSession session;
        session.fullRequest = request;
        QCOMPARE(session.fitsInAlert(), fits);
    }

    // The rows stand on both sides of the time limits: work falls idle between 599 and 601 s, and
    // asking is set aside between 29 and 31 s. After 31 minutes the Antigravity session is removed
    // while the Claude Code one stays until some hours later.
    void sweep_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QString>("prior");
        QTest::addColumn<int>("silent"); // seconds before the sweep
        QTest::addColumn<bool>("kept");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("Antigravity after 31 minutes")
            << Agent::antigravity << "idle" << 31 * 60 << false << Status::idle << false;
        QTest::newRow("Claude Code after 31 minutes")
            << Agent::claude << "idle" << 31 * 60 << true << Status::idle << false;
        // 14430 s is a multiple of 30, so the event is sent at the store's very start.
        QTest::newRow("Claude Code after 4 hours")
            << Agent::claude << "done" << 4 * 3600 + 30 << false << Status::done << false;
        QTest::newRow("working for 601 s")
            << Agent::claude << "working" << 601 << true << Status::idle << false;
        QTest::newRow("working for 599 s")
            << Agent::codex << "working" << 599 << true << Status::working << false;
        QTest::newRow("asking for 31 s") << Agent::claude << "asking" << 31 << true << Status::asking << true;
        QTest::newRow("asking for 29 s")
            << Agent::claude << "asking" << 29 << true << Status::asking << false;
        // A request that can still be answered from here keeps its session from being set aside,
        // though it has asked as long as the row that is.
        QTest::newRow("asking for 31 s, held")
            << Agent::claude << "held" << 31 << true << Status::asking << false;
    }

    void sweep()
    {
        QFETCH(Agent, agent);
        QFETCH(QString, prior);
        QFETCH(int, silent);
        QFETCH(bool, kept);
        QFETCH(Status, status);
        QFETCH(bool, setAside);
        ClaudeStoreHarness h;
        // Declared outside the branch so that the reply lives until after the sweep.
        std::optional<RecordingReply> reply;
        // Sweeps run every 30 s from the store's start: the last event comes so that one of
        // them falls exactly `silent` seconds after it.
        const int sweepAt = (silent + 29) / 30 * 30;
        h.clock.advance(std::chrono::seconds(sweepAt - silent));
        if (prior == QLatin1String("held"))
            reply = h.askToRun(kSession, QStringLiteral("make build"));
        else
            h.event(kSession, prior == QLatin1String("idle") ? "SessionStart" : "PreToolUse", kBuild,
                    std::nullopt, agent);
        if (prior == QLatin1String("asking"))
            h.event(kSession, "Notification", {{"message", "permission"}}, std::nullopt, agent);
        else if (prior == QLatin1String("done"))
            h.event(kSession, "Stop", {}, std::nullopt, agent);

        QSignalSpy changes(h.store.get(), &ClaudeStore::sessionsChanged);
        h.clock.advance(std::chrono::seconds(silent));
        // Counts the multiples of 30 after the event, up to and including the last sweep. For 31 s
        // that is 60/30 - 29/30 = 2 - 0, the sweeps at 30 s and 60 s.
        QCOMPARE(changes.count(), sweepAt / 30 - (sweepAt - silent) / 30); // announced on every sweep
        // Asks the store for an optional, since some rows expect the session to be gone.
        const std::optional<ClaudeSession> session = h.store->session(kSession);
        QCOMPARE(session.has_value(), kept);
        if (kept) {
            QCOMPARE(session->status, status);
            // Work that has fallen silent loses its verb and object but keeps the request, as
            // after a Stop.
            if (status == Status::idle && prior == QLatin1String("working")) {
                QCOMPARE(session->verb, QString());
                QCOMPARE(session->object, QString());
                QCOMPARE(session->request, QStringLiteral("make build"));
            }
        }
        QCOMPARE(h.store->setAside().contains(kSession), setAside);
    }

    // Every agent that may ask is recorded once it asks; the others are answered at once.
    void permissionFromAnAgentThatCannotAsk()
    {
        ClaudeStoreHarness h;
        RecordingReply reply = h.ask(kSession, {{"tool_name", "Bash"}, {"tool_input", {{"command", "ls"}}}},
                                     std::nullopt, Agent::antigravity);
        // Unlike an unusable payload, this leaves no mark at all: the agent does not even count as
        // heard from.
        QVERIFY(reply.releasedOnce());
        QVERIFY(h.store->sessions().isEmpty());
        QVERIFY(h.store->heardFrom().isEmpty());
        RecordingReply codex = h.ask(kSession, {{"tool_name", "Bash"}, {"tool_input", {{"command", "ls"}}}},
                                     std::nullopt, Agent::codex);
        // No reply yet means that the request is being held.
        QCOMPARE(codex.count(), 0);
        QCOMPARE(h.store->heardFrom(), QSet<Agent>{Agent::codex});
    }

    // The store brings hook entries of an older form up to date as it starts, and publishes
    // what its connections know.
    void connections()
    {
        // This test writes to the home folder and finally removes whole folders from it, so it has
        // to run with a home it may empty.
        const QString settings = QDir::homePath() + QStringLiteral("/.claude/settings.json");
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An entry of the older form calls curl itself instead of the script. It must be on disk
        // before the harness is built, because the store updates entries as it starts.
        file.write(
            R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"curl -s 127.0.0.1:47821/claude -d @-"}]}]}})");
        file.close();
        {
            // The harness has a block of its own so that the store is gone before the folders are
            // removed.
            ClaudeStoreHarness h;
            QCOMPARE(h.store->connectedAgents(), QSet<Agent>{Agent::claude});
            // The script posts to the port the store really listens on, not the usual one.
            QVERIFY(h.store->port() != AgentHooks::listenerPort);
            QCOMPARE(script(), AgentHooks::scriptText(h.store->port()).toUtf8());
            // Connected but not yet heard from is waiting; the first event makes it ready.
            QCOMPARE(h.store->setup(Agent::claude), std::optional<AgentSetup>(AgentSetup::waiting));
            h.event(kSession, "SessionStart");
            QCOMPARE(h.store->setup(Agent::claude), std::optional<AgentSetup>(AgentSetup::ready));

            QSignalSpy connected(h.store.get(), &ClaudeStore::connectedAgentsChanged);
            QSignalSpy heard(h.store.get(), &ClaudeStore::heardFromChanged);
            // Disconnecting also forgets that the agent was heard from, so each of the two sets
            // announces one change.
            h.store->disconnectAgent(Agent::claude);
            QVERIFY(h.store->connectedAgents().isEmpty());
            QVERIFY(h.store->heardFrom().isEmpty());
            QCOMPARE(connected.count(), 1);
            QCOMPARE(heard.count(), 1);
            QCOMPARE(h.store->connectError(), std::nullopt);
            // With the script gone, connecting another agent has to write it again, still with the
            // port in use.
            QVERIFY(QFile::remove(AgentHooks::scriptPath()));
            h.store->connectAgent(Agent::codex);
            // Codex does not go to waiting like Claude Code above, but first needs to be trusted.
            QCOMPARE(h.store->setup(Agent::codex), std::optional<AgentSetup>(AgentSetup::needsTrust));
            QCOMPARE(script(), AgentHooks::scriptText(h.store->port()).toUtf8());
        }
        for (const char* folder : {".claude", ".codex", ".kestrum"})
            QDir(QDir::homePath() + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
    }
};

// The class is defined in a source file, so the code moc makes for it is included after it.
KESTRUM_TEST_MAIN(ClaudeStoreTest)
#include "tst_claudestore.moc"
