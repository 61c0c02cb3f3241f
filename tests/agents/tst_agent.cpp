/*
 * Pins down the fixed facts about each agent, the shell line its hooks run, and how its payloads
 * are turned into one common shape. Most checks are table driven: a slot ending in _data fills
 * rows, and Qt Test runs the slot of the same name once for each row. The expected values are
 * spelled out by hand instead of being built from the code under test, so a changed name, order or
 * command line shows up here. The normalize table is the largest and covers wrong types, empty
 * values and leftover keys as well as the plain cases.
 */
#include "TestMain.h"
#include "agents/Agent.h"

#include <QDir>

using json = nlohmann::json;

// Needed for Agent to be a column type, as Qt Test passes row values through the meta type system.
Q_DECLARE_METATYPE(Agent)

namespace {

// The double quotes let the shell expand $HOME and still keep a path with spaces in one piece. The
// trailing space lets a tail be appended directly.
const QString kHook = QStringLiteral("\"$HOME/.kestrum/kestrum-hook\" ");

// Payloads are written with single quotes for readability.
json parse(const char* text)
{
    // Every single quote is replaced, so a payload can't hold an apostrophe. Malformed JSON throws
    // here.
    return json::parse(QByteArray(text).replace('\'', '"').toStdString());
}

} // namespace

// Qt Test finds the slots by name, so a test and its _data partner have to be renamed together.
class AgentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Settings paths are relative to the home folder, which catalogue puts in front. The event
    // counts have to follow the lists in everyRegisteredEventHasItsOwnLine: Claude has 8, Codex 7
    // because it lacks Notification.
    void catalogue_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("longName");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("canApprove");
        QTest::addColumn<int>("events");
        QTest::newRow("claude") << Agent::claude << "claude"
                                << "Claude"
                                << "Claude Code"
                                << "/.claude/settings.json" << true << 8;
        QTest::newRow("codex") << Agent::codex << "codex"
                               << "Codex"
                               << "Codex"
                               << "/.codex/hooks.json" << true << 7;
        QTest::newRow("antigravity") << Agent::antigravity << "antigravity"
                                     << "Antigravity"
                                     << "Antigravity"
                                     << "/.gemini/config/hooks.json" << false << 5;
        QTest::newRow("cursor") << Agent::cursor << "cursor"
                                << "Cursor"
                                << "Cursor"
                                << "/.cursor/hooks.json" << false << 7;
    }

    // Takes each agent through its raw name and back, then through JSON and back, so that a saved
    // value finds the same agent again.
    void catalogue()
    {
        QFETCH(Agent, agent);
        QFETCH(QString, raw);
        QFETCH(QString, shortName);
        QFETCH(QString, longName);
        QFETCH(QString, settings);
        QFETCH(bool, canApprove);
        QFETCH(int, events);
        QCOMPARE(Agents::rawValue(agent), raw);
        QCOMPARE(Agents::fromRaw(raw), agent);
        QCOMPARE(Agents::shortName(agent), shortName);
        QCOMPARE(Agents::longName(agent), longName);
        QCOMPARE(Agents::settingsPath(agent), QDir::homePath() + settings);
        QCOMPARE(Agents::canApprove(agent), canApprove);
        // The event name alone doesn't make a permission request: for Cursor and Antigravity,
        // which can't approve, the same name gives false.
        QCOMPARE(Agents::isPermission(agent, QStringLiteral("PermissionRequest")), canApprove);
        // Event names are matched by case, so a small first letter is refused even for an agent
        // that can approve.
        QVERIFY(!Agents::isPermission(agent, QStringLiteral("permissionRequest")));
        QCOMPARE(AgentHooks::hookEvents(agent).size(), events);

        // The JSON form is the bare raw name, such as "claude", and not the number of the enum
        // value.
        json stored = agent;
        QCOMPARE(stored.dump(), json(raw.toStdString()).dump());
        QCOMPARE(stored.get<Agent>(), agent);
    }

    // The order of the list is part of the check. Raw names have to match exactly, and the two
    // ways of reading them fail differently: fromRaw gives nullopt, the JSON conversion throws.
    void orderAndUnknownNames()
    {
        QCOMPARE(Agents::all(),
                 (QList<Agent>{Agent::claude, Agent::codex, Agent::antigravity, Agent::cursor}));
        // Covers wrong case, an empty name, a leading blank and a name that belongs to no agent;
        // none of them is trimmed or folded into a match.
        for (const char* name : {"Claude", "CODEX", "", " claude", "gemini"})
            QCOMPARE(Agents::fromRaw(QString::fromLatin1(name)), std::nullopt);
        // An unknown name and a value that isn't a string both throw, so neither can turn into
        // some default agent.
        QVERIFY_THROWS_EXCEPTION(json::exception, json("Claude").get<Agent>());
        QVERIFY_THROWS_EXCEPTION(json::exception, json(1).get<Agent>());
    }

    // The override replaces Claude's whole path, home folder included, and leaves the other agents
    // alone.
    void claudeOverride()
    {
        AgentHooks::setClaudeOverride(QStringLiteral("/elsewhere/claude.json"));
        QCOMPARE(Agents::settingsPath(Agent::claude), QStringLiteral("/elsewhere/claude.json"));
        QCOMPARE(Agents::settingsPath(Agent::codex), QDir::homePath() + QStringLiteral("/.codex/hooks.json"));
        // The override outlives this function, so it has to be taken back or later tests would be
        // given the other path.
        AgentHooks::setClaudeOverride(std::nullopt);
        QCOMPARE(Agents::settingsPath(Agent::claude),
                 QDir::homePath() + QStringLiteral("/.claude/settings.json"));
    }

    // The first word after the hook is the agent's raw name. What follows depends on the event:
    // nothing, "permission", or "event" with the JSON text in single quotes.
    void commandLines_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("command");
        // Names each row after its agent and event, such as "codex Stop", so a failure tells which
        // line is wrong.
        const auto row = [](Agent agent, const char* event, const QString& tail) {
            QTest::addRow("%s %s", qPrintable(Agents::rawValue(agent)), event)
                << agent << QString::fromLatin1(event) << kHook + tail;
        };
        for (const char* event : {"SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse",
                                  "Notification", "Stop", "SessionEnd"})
            row(Agent::claude, event, QStringLiteral("claude"));
        row(Agent::claude, "PermissionRequest", QStringLiteral("claude permission"));

        for (const char* event :
             {"SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse", "SessionEnd", "Notification"})
            row(Agent::codex, event, QStringLiteral("codex"));
        row(Agent::codex, "PermissionRequest", QStringLiteral("codex permission"));
        // Of Codex's events only Stop has a JSON argument; the ones above go without.
        row(Agent::codex, "Stop", QStringLiteral("codex event '{}'"));

        // The ending drops error output and makes the line exit with 0 even when the hook is
        // missing or fails. PreToolUse is the one event here whose JSON holds a decision; the
        // others pass an empty object.
        row(Agent::antigravity, "PreToolUse",
            QStringLiteral("antigravity event '{\"decision\":\"allow\"}' PreToolUse 2>/dev/null || true"));
        // The event name comes after the JSON, so Stop gives: antigravity event '{}' Stop, then
        // the same ending.
        for (const char* event : {"SessionStart", "PreInvocation", "PostToolUse", "Stop"})
            row(Agent::antigravity, event,
                QStringLiteral("antigravity event '{}' %1 2>/dev/null || true")
                    .arg(QString::fromLatin1(event)));

        // The one Cursor event whose JSON isn't empty.
        row(Agent::cursor, "beforeSubmitPrompt", QStringLiteral("cursor event '{\"continue\":true}'"));
        for (const char* event :
             {"sessionStart", "preToolUse", "postToolUse", "afterAgentResponse", "stop", "sessionEnd"})
            row(Agent::cursor, event, QStringLiteral("cursor event '{}'"));
        // Neither name is in Cursor's event list, which has "stop" with a small letter, so both
        // get the plain line without an argument.
        row(Agent::cursor, "PermissionRequest", QStringLiteral("cursor"));
        row(Agent::cursor, "Stop", QStringLiteral("cursor"));
    }

    void commandLines()
    {
        QFETCH(Agent, agent);
        QFETCH(QString, event);
        QFETCH(QString, command);
        QCOMPARE(Agents::command(agent, event), command);
    }

    // Compares the lists in order, not just as sets. An event added to an agent needs a row in
    // commandLines_data and a new count in catalogue_data too.
    void everyRegisteredEventHasItsOwnLine()
    {
        // The events that carry an argument are exactly the ones the table above names.
        QCOMPARE(AgentHooks::hookEvents(Agent::antigravity),
                 (QStringList{"SessionStart", "PreInvocation", "PreToolUse", "PostToolUse", "Stop"}));
        QCOMPARE(AgentHooks::hookEvents(Agent::cursor),
                 (QStringList{"sessionStart", "beforeSubmitPrompt", "preToolUse", "postToolUse",
                              "afterAgentResponse", "stop", "sessionEnd"}));
        QCOMPARE(AgentHooks::hookEvents(Agent::codex),
                 (QStringList{"SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse",
                              "PermissionRequest", "Stop", "SessionEnd"}));
        QCOMPARE(AgentHooks::hookEvents(Agent::claude),
                 (QStringList{"SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse",
                              "PermissionRequest", "Notification", "Stop", "SessionEnd"}));
    }

    // Each row is an input and the whole expected result, so a key that was added, kept or dropped
    // by mistake fails the row. Input keys mostly stay beside the common ones derived from them.
    void normalize_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        const auto row = [](const char* name, Agent agent, const char* in, const char* out) {
            QTest::newRow(name) << agent << QByteArray(in) << QByteArray(out);
        };
        // Holds keys that Antigravity's rules would act on, and a numeric session_id. Claude and
        // Codex payloads have to come back unchanged all the same.
        const char* odd = "{'session_id':1,'hook_event_name':'whatever','conversationId':'c','toolCall':{'"
                          "name':'run_command'},"
                          "'nested':{'a':[1,null,true]}}";
        row("claude passes through", Agent::claude, odd, odd);
        row("codex passes through", Agent::codex, odd, odd);

        // Antigravity
        row("ag session from conversationId", Agent::antigravity,
            "{'conversationId':'c1','session_id':'old'}", "{'conversationId':'c1','session_id':'c1'}");
        // Antigravity's session comes from conversationId alone, so a session_id without one is
        // removed instead of trusted.
        row("ag session_id without conversationId is dropped", Agent::antigravity, "{'session_id':'s'}",
            "{}");
        // An empty cwd counts as missing.
        row("ag empty cwd falls back to first workspace", Agent::antigravity,
            "{'cwd':'','workspacePaths':['/w/one','/w/two']}",
            "{'cwd':'/w/one','workspacePaths':['/w/one','/w/two']}");
        // With nothing to fall back on, cwd is removed, not left empty.
        row("ag no usable cwd", Agent::antigravity, "{'cwd':'','workspacePaths':[]}",
            "{'workspacePaths':[]}");
        // One entry that isn't a string rules out the whole list, so "/w" isn't used although it
        // comes first.
        row("ag workspace list with a number", Agent::antigravity, "{'cwd':7,'workspacePaths':['/w',3]}",
            "{'workspacePaths':['/w',3]}");
        // Only the first path is considered; the usable second one isn't tried.
        row("ag empty first workspace", Agent::antigravity, "{'workspacePaths':['','/w']}",
            "{'workspacePaths':['','/w']}");
        // HOME stands for the real home folder and is filled in by normalize below.
        row("ag transcript with tilde", Agent::antigravity, "{'transcriptPath':'~/t/log.jsonl'}",
            "{'transcriptPath':'~/t/log.jsonl','transcript_path':'HOME/t/log.jsonl'}");
        // Only "~/" is expanded; "~bob" names another user's home and stays as text.
        row("ag transcript of another user stays", Agent::antigravity, "{'transcriptPath':'~bob/log'}",
            "{'transcriptPath':'~bob/log','transcript_path':'~bob/log'}");
        // An unusable transcriptPath also clears a transcript_path that was already there.
        row("ag transcript not a string", Agent::antigravity, "{'transcriptPath':5,'transcript_path':'x'}",
            "{'transcriptPath':5}");
        // The event name is copied from hookEventName and then translated, while the original key
        // keeps its old value. Number 0 marks the first invocation, the one that yields a prompt.
        row("ag first invocation gives the prompt", Agent::antigravity,
            "{'hookEventName':'PreInvocation','invocationNum':0,'lastUserInput':'hi'}",
            "{'hookEventName':'PreInvocation','invocationNum':0,'lastUserInput':'hi','hook_event_name':'"
            "UserPromptSubmit','prompt':'hi'}");
        // At number 2 even a prompt that came with the payload is removed, so one user input isn't
        // reported again.
        row("ag later invocation drops the prompt", Agent::antigravity,
            "{'hook_event_name':'PreInvocation','invocationNum':2,'lastUserInput':'hi','prompt':'carried'}",
            "{'hook_event_name':'UserPromptSubmit','invocationNum':2,'lastUserInput':'hi'}");
        // The text '0' isn't the number 0, so this doesn't count as a first invocation.
        row("ag invocation zero as text is not zero", Agent::antigravity,
            "{'hook_event_name':'PreInvocation','invocationNum':'0','lastUserInput':'hi'}",
            "{'hook_event_name':'UserPromptSubmit','invocationNum':'0','lastUserInput':'hi'}");
        // The prompt comes from lastUserInput only; an existing one doesn't fill in for it.
        row("ag first invocation without input", Agent::antigravity,
            "{'hook_event_name':'PreInvocation','invocationNum':0,'prompt':'p'}",
            "{'hook_event_name':'UserPromptSubmit','invocationNum':0}");
        // A Stop with the flag set isn't the end, so it gets a name of its own. A false or missing
        // flag leaves it a Stop, as the next two rows show.
        row("ag continuing stop", Agent::antigravity, "{'hook_event_name':'Stop','continuationActive':true}",
            "{'hook_event_name':'Continuing','continuationActive':true}");
        row("ag final stop", Agent::antigravity, "{'hook_event_name':'Stop','continuationActive':false}",
            "{'hook_event_name':'Stop','continuationActive':false}");
        row("ag stop without flag", Agent::antigravity, "{'hookEventName':'Stop'}",
            "{'hookEventName':'Stop','hook_event_name':'Stop'}");
        // A hook_event_name that is present but not text is removed, and hookEventName isn't used
        // in its place.
        row("ag numeric event name removes it", Agent::antigravity,
            "{'hook_event_name':3,'hookEventName':'Stop'}", "{'hookEventName':'Stop'}");
        row("ag other event passes", Agent::antigravity, "{'hook_event_name':'PostToolUse'}",
            "{'hook_event_name':'PostToolUse'}");
        // tool_input is built anew with the one argument the common tool needs, so Cwd doesn't
        // reach it.
        row("ag run_command", Agent::antigravity,
            "{'toolCall':{'name':'run_command','args':{'CommandLine':'ls -la','Cwd':'/'}}}",
            "{'toolCall':{'name':'run_command','args':{'CommandLine':'ls "
            "-la','Cwd':'/'}},'tool_name':'Bash','tool_input':{'command':'ls -la'}}");
        // The command key is there even without arguments, as an empty string.
        row("ag run_command without args", Agent::antigravity, "{'toolCall':{'name':'run_command'}}",
            "{'toolCall':{'name':'run_command'},'tool_name':'Bash','tool_input':{'command':''}}");
        // An array in place of the arguments object is treated like no arguments.
        row("ag args not an object", Agent::antigravity,
            "{'toolCall':{'name':'grep_search','args':['Query']}}",
            "{'toolCall':{'name':'grep_search','args':['Query']},'tool_name':'Grep','tool_input':{'pattern':'"
            "'}}");
        // AbsolutePath wins over DirectoryPath, and its object value is handed on as it is, not
        // turned into text.
        row("ag first listed argument wins, any type", Agent::antigravity,
            "{'toolCall':{'name':'view_file','args':{'DirectoryPath':'/d','AbsolutePath':{'x':1}}}}",
            "{'toolCall':{'name':'view_file','args':{'DirectoryPath':'/"
            "d','AbsolutePath':{'x':1}}},'tool_name':'Read','tool_input':{'file_path':{'x':1}}}");
        row("ag write", Agent::antigravity,
            "{'toolCall':{'name':'write_to_file','args':{'TargetFile':'/a'}}}",
            "{'toolCall':{'name':'write_to_file','args':{'TargetFile':'/"
            "a'}},'tool_name':'Write','tool_input':{'file_path':'/a'}}");
        // Path wins over TargetFile when both are given.
        row("ag edit", Agent::antigravity,
            "{'toolCall':{'name':'multi_replace_file_content','args':{'Path':'/p','TargetFile':'/t'}}}",
            "{'toolCall':{'name':'multi_replace_file_content','args':{'Path':'/p','TargetFile':'/"
            "t'}},'tool_name':'Edit','tool_input':{'file_path':'/p'}}");
        row("ag glob", Agent::antigravity, "{'toolCall':{'name':'find_by_name','args':{'Pattern':'*.h'}}}",
            "{'toolCall':{'name':'find_by_name','args':{'Pattern':'*.h'}},'tool_name':'Glob','tool_input':{'"
            "pattern':'*.h'}}");
        // "Query" with a capital isn't an accepted key for this tool, so the query stays empty.
        row("ag search keys match exactly", Agent::antigravity,
            "{'toolCall':{'name':'search_web','args':{'Query':'q'}}}",
            "{'toolCall':{'name':'search_web','args':{'Query':'q'}},'tool_name':'WebSearch','tool_input':{'"
            "query':''}}");
        row("ag fetch", Agent::antigravity,
            "{'toolCall':{'name':'read_url_content','args':{'Url':'http://x'}}}",
            "{'toolCall':{'name':'read_url_content','args':{'Url':'http://"
            "x'}},'tool_name':'WebFetch','tool_input':{'url':'http://x'}}");
        row("ag subagent", Agent::antigravity,
            "{'toolCall':{'name':'invoke_subagent','args':{'TypeName':'t'}}}",
            "{'toolCall':{'name':'invoke_subagent','args':{'TypeName':'t'}},'tool_name':'Task','tool_input':{"
            "'description':'t'}}");
        // A tool without a common name keeps its own, and its arguments are passed on whole.
        row("ag unknown tool keeps its arguments", Agent::antigravity,
            "{'toolCall':{'name':'browser','args':{'a':1}}}",
            "{'toolCall':{'name':'browser','args':{'a':1}},'tool_name':'browser','tool_input':{'a':1}}");
        // Without a tool name nothing is derived, and unlike session_id above, the existing tool
        // keys stay.
        row("ag tool call without a name leaves the tool keys", Agent::antigravity,
            "{'toolCall':{'args':{}},'tool_name':'Mine','tool_input':{'b':2}}",
            "{'toolCall':{'args':{}},'tool_name':'Mine','tool_input':{'b':2}}");

        // Cursor
        row("cursor agent response", Agent::cursor, "{'hook_event_name':'afterAgentResponse','text':'done'}",
            "{'hook_event_name':'AgentResponse','text':'done','last_assistant_message':'done'}");
        // Without text, an older last_assistant_message is removed so it can't pass for this
        // response.
        row("cursor agent response without text", Agent::cursor,
            "{'hook_event_name':'afterAgentResponse','last_assistant_message':'old'}",
            "{'hook_event_name':'AgentResponse'}");
        // Text is copied only for afterAgentResponse; on other events both keys are left alone.
        row("cursor other event keeps last message", Agent::cursor,
            "{'hook_event_name':'stop','text':'t','last_assistant_message':'kept'}",
            "{'hook_event_name':'Stop','text':'t','last_assistant_message':'kept'}");
        row("cursor prompt untouched", Agent::cursor,
            "{'hook_event_name':'beforeSubmitPrompt','prompt':'do it'}",
            "{'hook_event_name':'UserPromptSubmit','prompt':'do it'}");
        row("cursor unknown event passes", Agent::cursor, "{'hook_event_name':'afterFileEdit'}",
            "{'hook_event_name':'afterFileEdit'}");
        // Cursor keeps an event name that isn't text, where Antigravity removes it.
        row("cursor numeric event stays", Agent::cursor, "{'hook_event_name':4}", "{'hook_event_name':4}");
        row("cursor Shell is Bash", Agent::cursor, "{'tool_name':'Shell','tool_input':{'command':'ls'}}",
            "{'tool_name':'Bash','tool_input':{'command':'ls'}}");
        row("cursor unknown tool passes", Agent::cursor, "{'tool_name':'MCP:thing'}",
            "{'tool_name':'MCP:thing'}");
        // conversation_id replaces the session_id, but as the next row shows, a session_id alone
        // is kept here.
        row("cursor conversation wins", Agent::cursor, "{'conversation_id':'c','session_id':'s'}",
            "{'conversation_id':'c','session_id':'c'}");
        row("cursor session alone", Agent::cursor, "{'session_id':'s'}", "{'session_id':'s'}");
        row("cursor workspace root", Agent::cursor, "{'workspace_roots':['/r']}",
            "{'workspace_roots':['/r'],'cwd':'/r'}");
        // An empty cwd with no workspace root is dropped, as for Antigravity.
        row("cursor nothing", Agent::cursor, "{'transcript_path':'/t','cwd':''}", "{'transcript_path':'/t'}");
    }

    // Compares the dumped text so that a failure prints both payloads. The JSON library sorts
    // object keys, so the key order within a row doesn't matter.
    void normalize()
    {
        QFETCH(Agent, agent);
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        const json payload = parse(in.constData());
        const json before = payload;
        // Only the expected side is filled in: with a home of /home/u, HOME/t/log.jsonl becomes
        // /home/u/t/log.jsonl. The input keeps its "~".
        json expected = parse(out.replace("HOME", QFile::encodeName(QDir::homePath())).constData());
        QCOMPARE(QString::fromStdString(Agents::normalize(agent, payload).dump()),
                 QString::fromStdString(expected.dump()));
        // normalize has to return a changed copy and leave the caller's payload as it was.
        QVERIFY(payload == before);
    }

    // An array or null has no keys to translate, so for every agent it comes back as it went in,
    // without throwing.
    void somethingOtherThanAnObjectComesBack()
    {
        for (Agent agent : Agents::all()) {
            QVERIFY(Agents::normalize(agent, json::array({1, 2})) == json::array({1, 2}));
            QVERIFY(Agents::normalize(agent, json()).is_null());
        }
    }
};

// The moc include has to follow the class, because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same file.
KESTRUM_TEST_MAIN(AgentTest)
#include "tst_agent.moc"
