/*
 * Runs AgentHooks::rewrite on real settings files under the home directory, then compares the
 * written JSON, the permissions, the backup and the error text with what is expected. Expected
 * JSON is written in a single-quoted shorthand that expand() turns into full entries through
 * ours() and allOurs(). init() clears the folders, the override and the before-replace callback
 * ahead of each test and data row, so no row builds on another. The full-disk cases run inside
 * FullDisk::inChild and hand their findings back as JSON for the parent to check.
 */
#include "FullDisk.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "agents/AgentHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using ojson = nlohmann::ordered_json;

// Qt Test keeps data columns as QVariant values, so a type of our own must be declared as a
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Agent)
Q_DECLARE_METATYPE(FullDisk::Kind)

// A rewrite that must succeed, showing its error when it does not.
#define QVERIFY_OK(expression)                                                                               \
    do {                                                                                                     \
        const auto failure = (expression);                                                                   \
        QVERIFY2(!failure, failure ? qPrintable(failure->description()) : "");                               \
    } while (false)

using namespace TestFiles;

namespace {

// Writes a file, creating its folders.
bool put(const QString& path, const QByteArray& bytes)
{
    // mkpath also succeeds when the folder is already there, so put() serves both to create a file
    // and to overwrite one halfway through a test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return write(path, bytes);
}

// Our entry for one event, spelled out as the agent's file must hold it.
QByteArray ours(Agent agent, const QString& event)
{
    // Dumping the command as a JSON string adds the outer quotes and escapes the ones inside, so
    // it can be joined into the JSON text below as it is.
    const QByteArray command =
        QByteArray::fromStdString(ojson(Agents::command(agent, event).toStdString()).dump());
    // Cursor's entries are flat: no type, no matcher and no group around them, and the same
    // timeout for each event.
    if (agent == Agent::cursor)
        return "{\"command\":" + command + ",\"timeout\":3}";
    // Only PermissionRequest gets the long timeout of 75; the other events get 3. Both are spliced
    // in as JSON numbers, without quotes.
    const QByteArray timeout = event == QLatin1String("PermissionRequest") ? "75" : "3";
    const QByteArray hook = "{\"type\":\"command\",\"command\":" + command + ",\"timeout\":" + timeout + "}";
    const bool tool = event == QLatin1String("PreToolUse") || event == QLatin1String("PostToolUse");
    // Antigravity holds the bare hook for events that are not about tools. Its two tool events go
    // on to the grouped form below.
    if (agent == Agent::antigravity && !tool)
        return hook;
    // PreToolUse, PostToolUse and PermissionRequest carry a matcher of "*". For Claude, Stop
    // becomes {"hooks":[{...}]} while PreToolUse becomes {"matcher":"*","hooks":[{...}]}. The
    // matcher has to come first, because the comparison in rewrites() is sensitive to key order.
    const bool matcher = tool || event == QLatin1String("PermissionRequest");
    return "{" + QByteArray(matcher ? "\"matcher\":\"*\"," : "") + "\"hooks\":[" + hook + "]}";
}

// Every event's entry, as the object under "hooks" (or "kestrum").
QByteArray allOurs(Agent agent)
{
    QByteArrayList entries;
    // The order of hookEvents() becomes the order of the keys, so a rewrite that adds the events
    // in another order fails the comparison.
    for (const QString& event : AgentHooks::hookEvents(agent))
        entries.append("\"" + event.toLatin1() + "\":[" + ours(agent, event) + "]");
    return "{" + entries.join(',') + "}";
}

// JSON written with single quotes, <Event> for our entry of that event and <all> for all of them.
ojson expand(Agent agent, QByteArray text)
{
    // This comes before the placeholders are filled in, so that quotes inside a real command are
    // left as they are. It also means that the shorthand cannot hold a literal apostrophe.
    text.replace('\'', '"');
    static const QRegularExpression placeholder(QStringLiteral("<(\\w+)>"));
    QString result = QString::fromUtf8(text);
    QRegularExpressionMatch match;
    // Each replacement shifts the text behind it, so the search starts again from the front. For
    // example, 'Stop':[<Stop>] matches with the name Stop and gets ours(agent, "Stop") in its
    // place. The loop ends because each round uses up one placeholder, provided that the inserted
    // entries hold no <word> of their own.
    while ((match = placeholder.match(result)).hasMatch()) {
        const QString name = match.captured(1);
        const QByteArray entry = name == QLatin1String("all") ? allOurs(agent) : ours(agent, name);
        result.replace(match.capturedStart(), match.capturedLength(), QString::fromUtf8(entry));
    }
    // ordered_json keeps the keys as written, which lets the tests check their order. A mistyped
    // row makes parse() throw instead of being compared as something else.
    return ojson::parse(result.toStdString());
}

QString settings(Agent agent)
{
    return Agents::settingsPath(agent);
}

} // namespace

// A function ending in _data fills the table for the function of the same name without that
// ending, which Qt Test then runs once for each row.
class AgentHooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and again before each row of one that has
    // data.
    void init()
    {
        // Whole folders under whatever QDir::homePath() returns are deleted, so the home must be a
        // throwaway one before any test runs. A new test that writes to another folder under it
        // needs that folder added to this list.
        for (const char* folder : {".claude", ".codex", ".gemini", ".cursor", ".kestrum", "dotfiles"})
            QDir(QDir::homePath() + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
        // A failed check returns from its test at once, so the resets belong here and not only at
        // the end of a test. A callback left behind would still refer to local variables of a test
        // that has ended.
        AgentHooks::setClaudeOverride(std::nullopt);
        AgentHooks::setBeforeReplace({});
    }

    void rewrites_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QByteArray>("before"); // empty: no file
        QTest::addColumn<QByteArray>("after");
        // The texts are copied into the row, so the byte arrays built below need not outlive this
        // function.
        const auto row = [](const char* name, Agent agent, bool adding, const char* before,
                            const char* after) {
            QTest::newRow(name) << agent << adding << QByteArray(before) << QByteArray(after);
        };
        const char* userGuard = "{'matcher':'Bash','hooks':[{'type':'command','command':'my-guard'}]}";
        // Holds things a rewrite could easily lose: a guard of the user's on an event we also use,
        // an event that isn't ours with a number for an entry, and an env whose keys are not in
        // alphabetical order.
        const QByteArray withGuard = "{'model':'opus','hooks':{'PreToolUse':[" + QByteArray(userGuard) +
                                     "],'Custom':[1]},'env':{'B':'2','A':'1'}}";
        // In PreToolUse our entry follows the user's guard. Events that had no key yet are
        // appended after Custom, in the agent's order, and env stays behind hooks.
        const QByteArray guardAndOurs =
            "{'model':'opus','hooks':{'PreToolUse':[" + QByteArray(userGuard) +
            ",<PreToolUse>],'Custom':[1],'SessionStart':[<SessionStart>],'UserPromptSubmit':[<"
            "UserPromptSubmit>],"
            "'PostToolUse':[<PostToolUse>],'PermissionRequest':[<PermissionRequest>],'Notification':[<"
            "Notification>],"
            "'Stop':[<Stop>],'SessionEnd':[<SessionEnd>]},'env':{'B':'2','A':'1'}}";

        row("claude into a new file", Agent::claude, true, "", "{'hooks':<all>}");
        // A single space stands for a file of zero bytes, since an empty text already means that
        // there is no file. rewrites() trims it before writing.
        row("claude into an empty file", Agent::claude, true, " ", "{'hooks':<all>}");
        row("claude after the user's own group", Agent::claude, true, withGuard, guardAndOurs);
        // The previous row the other way round: removing our entries must give back exactly what
        // was there before they were added.
        row("claude out again", Agent::claude, false, guardAndOurs, withGuard);
        row("codex into a new file", Agent::codex, true, "", "{'hooks':<all>}");
        row("codex keeps other tools", Agent::codex, false,
            "{'hooks':{'Stop':[{'hooks':[{'type':'command','command':'notify-send done'}]},<Stop>]}}",
            "{'hooks':{'Stop':[{'hooks':[{'type':'command','command':'notify-send done'}]}]}}");
        // The user's hook and ours share one group, so only our hook may go and the group must
        // keep its matcher. The C++ escapes leave \" in the JSON text, which makes the command
        // "$HOME/.kestrum/kestrum-hook" claude, with quotes around the path. It has to be
        // recognised although it is spelled with $HOME.
        row("mixed group keeps its matcher", Agent::claude, false,
            "{'hooks':{'PostToolUse':[{'matcher':'Edit','hooks':[{'type':'command','command':'fmt'},"
            "{'type':'command','command':'\\\"$HOME/.kestrum/kestrum-hook\\\" claude'}]}]}}",
            "{'hooks':{'PostToolUse':[{'matcher':'Edit','hooks':[{'type':'command','command':'fmt'}]}]}}");
        // The curl command is replaced, not joined by a second entry. Stop comes first in the
        // result because its key was there already; the other events are appended after it.
        row("old direct curl entry is ours", Agent::claude, true,
            "{'hooks':{'Stop':[{'hooks':[{'type':'command','command':'curl -s 127.0.0.1:47821/claude -d "
            "@-'}]}]}}",
            "{'hooks':{'Stop':[<Stop>],'SessionStart':[<SessionStart>],'UserPromptSubmit':[<UserPromptSubmit>"
            "],"
            "'PreToolUse':[<PreToolUse>],'PostToolUse':[<PostToolUse>],'PermissionRequest':[<"
            "PermissionRequest>],"
            "'Notification':[<Notification>],'SessionEnd':[<SessionEnd>]}}");
        // Removing also clears what is empty or malformed under the agent's own events: a group
        // with an empty hooks list, one with none, and a value that is no array. Other isn't one
        // of those events, so its entry stays although it has no hooks either.
        row("groups without hooks are dropped", Agent::claude, false,
            "{'hooks':{'Stop':[{'matcher':'a','hooks':[]},{'matcher':'b'}],'Notification':'odd','Other':[{'x'"
            ":1}]}}",
            "{'hooks':{'Other':[{'x':1}]}}");
        // Once the last event is gone the empty hooks object goes too, but the user's own empty
        // array z is kept.
        row("last entry takes hooks with it", Agent::claude, false, "{'a':1,'hooks':<all>,'z':[]}",
            "{'a':1,'z':[]}");
        row("hooks that are no object", Agent::codex, false, "{'hooks':[1],'k':true}", "{'k':true}");
        // Cursor's file also needs a version. It is added as 1, after the hooks, when the file has
        // none; the next two rows show that an existing 2 is kept and that a removal adds nothing.
        row("cursor into a new file", Agent::cursor, true, "", "{'hooks':<all>,'version':1}");
        row("cursor keeps version 2", Agent::cursor, true,
            "{'version':2,'hooks':{'stop':[{'command':'mine'}]}}",
            "{'version':2,'hooks':{'stop':[{'command':'mine'},<stop>],'sessionStart':[<sessionStart>],"
            "'beforeSubmitPrompt':[<beforeSubmitPrompt>],'preToolUse':[<preToolUse>],'postToolUse':[<"
            "postToolUse>],"
            "'afterAgentResponse':[<afterAgentResponse>],'sessionEnd':[<sessionEnd>]}}");
        row("cursor out adds no version", Agent::cursor, false,
            "{'hooks':{'stop':[{'command':'mine'},<stop>]}}", "{'hooks':{'stop':[{'command':'mine'}]}}");
        // For Antigravity everything of ours sits under the top-level key kestrum. A hooks object
        // beside it is the user's, even when it holds an entry that looks just like ours.
        row("antigravity owns one key", Agent::antigravity, true, "{'hooks':{'Stop':[<Stop>]},'ui':{}}",
            "{'hooks':{'Stop':[<Stop>]},'ui':{},'kestrum':<all>}");
        // The whole value under kestrum is replaced, so the unknown key old disappears, while the
        // key keeps its place before ui.
        row("antigravity replaced in place", Agent::antigravity, true, "{'kestrum':{'old':[]},'ui':{}}",
            "{'kestrum':<all>,'ui':{}}");
        row("antigravity out", Agent::antigravity, false, "{'hooks':{'x':[]},'kestrum':<all>}",
            "{'hooks':{'x':[]}}");
    }

    void rewrites()
    {
        QFETCH(Agent, agent);
        QFETCH(bool, adding);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString file = settings(agent);
        // Three starting points: an empty text writes no file, a blank one writes a file of zero
        // bytes, and anything else is expanded and written in compact form.
        if (!before.isEmpty())
            QVERIFY(put(file, before.trimmed().isEmpty()
                                  ? QByteArray()
                                  : QByteArray::fromStdString(expand(agent, before).dump())));

        QVERIFY_OK(AgentHooks::rewrite(agent, adding));
        const QByteArray written = read(file);
        // Both sides are parsed and dumped again, so spacing does not count here but key order
        // does.
        QCOMPARE(QString::fromStdString(ojson::parse(written.toStdString()).dump()),
                 QString::fromStdString(expand(agent, after).dump()));
        // Both queries must agree with the last rewrite. After a removal installedCommands() is
        // empty even where hooks of the user's remain, as with notify-send in the Codex row.
        QCOMPARE(AgentHooks::isInstalled(agent), adding);
        QCOMPARE(AgentHooks::installedCommands(agent).isEmpty(), !adding);

        // Doing it again changes nothing.
        QVERIFY_OK(AgentHooks::rewrite(agent, adding));
        // This time the bytes themselves are compared, so a second run may not even change the
        // spacing.
        QCOMPARE(read(file), written);
    }

    void writtenForm()
    {
        // There is nothing of ours to remove, yet the file is still written out in the standard
        // form: two spaces of indentation, a newline at the end, keys in their old order, slashes
        // not escaped and 1.5 still 1.5.
        QVERIFY(put(settings(Agent::codex), "{\"url\":\"https://example.com/a/b\",\"n\":1.5}"));
        QVERIFY_OK(AgentHooks::rewrite(Agent::codex, false));
        QCOMPARE(read(settings(Agent::codex)),
                 QByteArray("{\n  \"url\": \"https://example.com/a/b\",\n  \"n\": 1.5\n}\n"));
    }

    void staleEntriesAreSeen()
    {
        // The complete, current set of entries is the one state that counts as installed, and it
        // must not count as stale as well.
        QVERIFY(put(settings(Agent::claude),
                    QByteArray::fromStdString(expand(Agent::claude, "{'hooks':<all>}").dump())));
        QVERIFY(AgentHooks::isInstalled(Agent::claude));
        QVERIFY(!AgentHooks::isStale(Agent::claude));
        // Now the file holds a single command that is recognised as ours but is not the one we
        // would write today. It is listed by installedCommands(), yet the agent counts as stale
        // and not as installed.
        QVERIFY(put(
            settings(Agent::claude),
            expand(
                Agent::claude,
                "{'hooks':{'Stop':[{'hooks':[{'type':'command','command':'curl 127.0.0.1:47821/claude'}]}]}}")
                .dump()
                .c_str()));
        QCOMPARE(AgentHooks::installedCommands(Agent::claude),
                 (QMap<QString, QString>{
                     {QStringLiteral("Stop"), QStringLiteral("curl 127.0.0.1:47821/claude")}}));
        QVERIFY(!AgentHooks::isInstalled(Agent::claude));
        QVERIFY(AgentHooks::isStale(Agent::claude));
        QVERIFY(!AgentHooks::isStale(Agent::codex)); // no file: absent, not stale
    }

    void removingWithoutAFileCreatesNothing()
    {
        // Removal must leave no trace for an agent the user doesn't have: neither its settings
        // folder nor the folder for our script may appear.
        for (Agent agent : Agents::all()) {
            QVERIFY_OK(AgentHooks::rewrite(agent, false));
            QVERIFY(!exists(QFileInfo(settings(agent)).absolutePath()));
        }
        QVERIFY(!exists(AgentHooks::scriptFolder()));
    }

    void theBackupIsMadeOnce()
    {
        const QString file = settings(Agent::claude);
        const QString backup = AgentHooks::backupPath(Agent::claude);
        QCOMPARE(backup, file + QStringLiteral(".before-kestrum"));

        QVERIFY_OK(AgentHooks::rewrite(Agent::claude, true));
        QVERIFY(!exists(backup)); // nothing to back up

        // The file made by the first rewrite is swapped for one of the user's with unusual
        // spacing. Comparing bytes then shows that the backup is a plain copy and not the JSON
        // dumped again.
        QVERIFY(QFile::remove(file));
        const QByteArray original = "{ \"theme\" : \"dark\" }";
        QVERIFY(put(file, original));
        ::chmod(QFile::encodeName(file).constData(), 0640);
        QVERIFY_OK(AgentHooks::rewrite(Agent::claude, true));
        QCOMPARE(read(backup), original);
        // 0640 is not the 0644 that a new file gets under the common umask of 022, so the mode has
        // to be carried over on purpose, to the backup as well as to the new file.
        QCOMPARE(mode(backup), 0640);
        QCOMPARE(mode(file), 0640); // the rewrite keeps the file's permissions

        // The user has changed the file since. The backup must still hold the dark theme from the
        // first connection and must not be refreshed with the light one.
        QVERIFY(put(file, "{\"theme\":\"light\"}"));
        QVERIFY_OK(AgentHooks::rewrite(Agent::claude, false));
        QCOMPARE(read(backup), original);
    }

    void aNewFileGetsTheUsualPermissions()
    {
        // With this mask a file created with the usual 0666 ends up as 0666 & ~027 = 0640. A file
        // still carrying the 0600 of a temporary file would fail the check. The mask belongs to
        // the whole process, so it is put back before the test goes on.
        const mode_t mask = ::umask(027);
        QVERIFY_OK(AgentHooks::rewrite(Agent::cursor, true));
        ::umask(mask);
        QCOMPARE(mode(settings(Agent::cursor)), 0640);
    }

    void aLinkedFileIsWrittenThroughItsLink()
    {
        const QString target = QDir::homePath() + QStringLiteral("/dotfiles/claude.json");
        QVERIFY(put(target, "{\"keep\":true}"));
        ::chmod(QFile::encodeName(target).constData(), 0604);
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.claude"));
        // A relative link is resolved from the folder that holds it, here ~/.claude, and not from
        // the working directory, so it leads to ~/dotfiles/claude.json.
        QVERIFY(QFile::link(QStringLiteral("../dotfiles/claude.json"), settings(Agent::claude)));

        QVERIFY_OK(AgentHooks::rewrite(Agent::claude, true));
        // Renaming a new file over the link's own path would turn the link into a plain file and
        // cut it off from dotfiles. The rewrite has to replace the target instead and keep the
        // target's mode.
        QCOMPARE(QFileInfo(settings(Agent::claude)).symLinkTarget(), target);
        QCOMPARE(mode(target), 0604);
        QVERIFY(read(target).startsWith("{\n  \"keep\": true,\n  \"hooks\""));
        // The backup is beside the link, in ~/.claude, because its path is the settings path with
        // a suffix. The dotfiles folder gets no extra file, which the last check confirms.
        QCOMPARE(read(AgentHooks::backupPath(Agent::claude)), QByteArray("{\"keep\":true}"));
        QVERIFY(AgentHooks::isInstalled(Agent::claude));
        // Nothing else appeared beside the target.
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("claude.json")});
    }

    void filesLeftAlone_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QByteArray>("bytes"); // empty: a folder in the file's place
        QTest::addColumn<QString>("message");
        // Each row fills in %1 with its agent's path below the home directory. The same message
        // serves for text that doesn't parse and for JSON whose root is no object.
        const QString invalid = QStringLiteral("~/%1 isn't valid JSON, so Kestrum left it alone.");
        QTest::newRow("not JSON") << Agent::claude << QByteArray("{\"hooks\": {,}")
                                  << invalid.arg(".claude/settings.json");
        QTest::newRow("array") << Agent::claude << QByteArray("[]") << invalid.arg(".claude/settings.json");
        QTest::newRow("string") << Agent::codex << QByteArray("\"text\"") << invalid.arg(".codex/hooks.json");
        QTest::newRow("null") << Agent::antigravity << QByteArray("null")
                              << invalid.arg(".gemini/config/hooks.json");
        // The first {} is valid by itself, so a parser that stopped there would accept the file
        // and the rest would be lost on writing.
        QTest::newRow("trailing junk")
            << Agent::cursor << QByteArray("{} {}") << invalid.arg(".cursor/hooks.json");
        // The byte 0xff cannot occur in UTF-8. The file must be refused rather than written back
        // with the byte replaced.
        QTest::newRow("bad UTF-8") << Agent::cursor << QByteArray("{\"a\":\"\xff\"}")
                                   << invalid.arg(".cursor/hooks.json");
        // Reading a folder fails with a system error, which has a message of its own that quotes
        // the system's text.
        QTest::newRow("a folder") << Agent::claude << QByteArray()
                                  << QStringLiteral(
                                         "~/.claude/settings.json couldn't be read (Is a directory), so "
                                         "Kestrum left it alone.");
    }

    void filesLeftAlone()
    {
        QFETCH(Agent, agent);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = settings(agent);
        // The file inside shows later that the folder was neither replaced nor emptied.
        if (bytes.isEmpty()) {
            QVERIFY(QDir().mkpath(file));
            QVERIFY(put(file + QStringLiteral("/inside"), "x"));
        } else {
            QVERIFY(put(file, bytes));
        }
        // Adding and removing must both refuse. They can share one file because a refusal leaves
        // nothing behind for the next round, not even a backup.
        for (bool adding : {true, false}) {
            const auto error = AgentHooks::rewrite(agent, adding);
            QVERIFY(error);
            QCOMPARE(error->description(), message);
            if (bytes.isEmpty())
                QCOMPARE(read(file + QStringLiteral("/inside")), QByteArray("x"));
            else
                QCOMPARE(read(file), bytes);
            QVERIFY(!exists(AgentHooks::backupPath(agent)));
            // The queries report no error for such a file: they answer as if it held no entries of
            // ours, so it counts neither as connected nor as stale.
            QVERIFY(AgentHooks::installedCommands(agent).isEmpty());
            QVERIFY(!AgentHooks::isStale(agent));
        }
        QCOMPARE(QDir(QFileInfo(file).absolutePath())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QFileInfo(file).fileName()});
    }

    void aLinkLoopIsLeftAlone()
    {
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.codex"));
        // The link points to itself, so opening it fails with the system's error for too many
        // links. It must not be taken for a missing file, which would be created anew.
        QVERIFY(QFile::link(settings(Agent::codex), settings(Agent::codex)));
        const auto error = AgentHooks::rewrite(Agent::codex, true);
        QVERIFY(error);
        QCOMPARE(error->description(),
                 QStringLiteral("~/.codex/hooks.json couldn't be read (Too many levels of "
                                "symbolic links), so Kestrum left it alone."));
        // isSymLink() looks at the link itself without following it, so it works even though the
        // link leads nowhere.
        QVERIFY(QFileInfo(settings(Agent::codex)).isSymLink());
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("blocker"); // a file where a folder must go
        QTest::addColumn<QString>("message");
        QTest::newRow("settings folder") << ".codex"
                                         << "Kestrum couldn't create the folder ~/.codex: Not a directory.";
        QTest::newRow("script folder") << ".kestrum"
                                       << "Kestrum couldn't create the folder ~/.kestrum: Not a directory.";
    }

    void failuresAreReported()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, message);
        const QString path = QDir::homePath() + QLatin1Char('/') + blocker;
        // init() clears folders but not a plain file in a folder's place, so one left by an
        // earlier run is removed first. Removing a file that isn't there does no harm.
        QFile::remove(path);
        QVERIFY(put(path, "mine"));
        // Connecting Codex needs both ~/.codex and ~/.kestrum. Each row blocks one of them with a
        // file, and the error has to name that one.
        const auto error = AgentHooks::rewrite(Agent::codex, true);
        QVERIFY(error);
        QCOMPARE(error->kind, HookError::Kind::fileSystem);
        QCOMPARE(error->description(), message);
        QCOMPARE(read(path), QByteArray("mine"));
        // Left in place, this file would make later tests fail that need a folder at the same
        // path.
        QFile::remove(path);
    }

    void onlyALeadingHomeBecomesATilde_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        const QString home = QDir::homePath();
        QTest::newRow("under home") << home + "/.claude/settings.json"
                                    << "~/.claude/settings.json";
        QTest::newRow("home itself") << home << "~";
        // The home path occurs here, but not at the start, so the path must come out unchanged.
        QTest::newRow("home inside") << "/backup" + home + "/settings.json"
                                     << "/backup" + home + "/settings.json";
        // As text this begins with the home path, yet it is another folder: with a home of
        // /home/me it is /home/me2/settings.json. The match has to end at a slash or at the end of
        // the path.
        QTest::newRow("longer name") << home + "2/settings.json" << home + "2/settings.json";
    }

    void onlyALeadingHomeBecomesATilde()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(HookError::abbreviated(path), shown);
    }

    void theOverrideIsUsed()
    {
        // The home path occurs twice. With a home of /home/me the file is
        // /home/me/dotfiles/nested/home/me/c.json, and the message must shorten only the first
        // occurrence: ~/dotfiles/nested/home/me/c.json.
        const QString elsewhere =
            QDir::homePath() + QStringLiteral("/dotfiles/nested") + QDir::homePath() + "/c.json";
        AgentHooks::setClaudeOverride(elsewhere);
        // An array at the root is refused, and the message then tells which file was read. That is
        // how the test sees that the override was used.
        QVERIFY(put(elsewhere, "[1]"));
        const auto error = AgentHooks::rewrite(Agent::claude, true);
        QVERIFY(error);
        QCOMPARE(error->description(),
                 QStringLiteral("~/dotfiles/nested%1/c.json isn't valid JSON, so Kestrum left it alone.")
                     .arg(QDir::homePath()));
        AgentHooks::setClaudeOverride(std::nullopt);
    }

    void fullDisk_data()
    {
        QTest::addColumn<FullDisk::Kind>("disk");
        QTest::addColumn<bool>("backedUp"); // a backup from an earlier connection is there
        // Two ways of running out of room, each with and without an earlier backup, give four
        // rows.
        for (const auto& [name, kind] : {std::pair{"file size limit", FullDisk::Kind::fileSizeLimit},
                                         std::pair{"full tmpfs", FullDisk::Kind::smallTmpfs}}) {
            QTest::addRow("%s, first connection", name) << kind << false;
            QTest::addRow("%s, backed up before", name) << kind << true;
        }
    }

    // Connecting on a full disk fails with the reason and leaves the user's settings (and any
    // backup) exactly as they were; with room again it goes through.
    void fullDisk()
    {
        QFETCH(FullDisk::Kind, disk);
        QFETCH(bool, backedUp);
        // The spaces after the colons and the newline at the end would not survive a parse and a
        // dump, so comparing bytes later shows that the file was never rewritten.
        const QByteArray original = "{\"theme\": \"dark\", \"permissions\": {\"allow\": [\"" +
                                    QByteArray(600, 'x') + "\"]}}\n";
        const QString file = settings(Agent::claude);
        const QString backup = AgentHooks::backupPath(Agent::claude);
        // The lambda returns bytes, so QVERIFY, which leaves a function without a value, cannot be
        // used inside it. It gathers what it finds in a JSON object, and the checks follow
        // outside.
        const auto report = FullDisk::inChild([&] {
            const QString folder = QFileInfo(file).absolutePath();
            // The settings are put in place only after this, since a tmpfs mounted over a folder
            // hides whatever was there before.
            FullDisk full(disk, {folder});
            if (!full.ready())
                return QByteArray("skip");
            QJsonObject result;
            put(file, original);
            // The earlier backup differs from the current settings, so a backup that was
            // overwritten can be told from one that was kept.
            if (backedUp)
                put(backup, "{\"theme\": \"light\"}");
            // Written while there is still room. Otherwise the rewrite might stop at the script,
            // and the error would not be about the settings.
            const auto scriptError = AgentHooks::writeScript(); // current before the disk fills
            result[QStringLiteral("script")] = scriptError ? scriptError->description() : QString();
            // The list is taken before the disk fills. A temporary file or half a backup left by
            // the failed rewrite would make the later list differ.
            const QStringList before = FullDisk::entries(folder);
            full.fill();
            const auto error = AgentHooks::rewrite(Agent::claude, true);
            result[QStringLiteral("error")] = error ? error->description() : QString();
            result[QStringLiteral("file")] = QString::fromUtf8(read(file));
            // The word none keeps a missing backup apart from one that exists but is empty.
            result[QStringLiteral("backup")] = exists(backup) ? QString::fromUtf8(read(backup)) : QStringLiteral("none");
            result[QStringLiteral("entriesKept")] = FullDisk::entries(folder) == before;
            // The next start finds the user's settings and no entries of ours.
            const auto loaded = AgentHooks::load(Agent::claude);
            result[QStringLiteral("nextStart")] = loaded ? QString::fromStdString(loaded->dump()) : QString();
            result[QStringLiteral("installedMeanwhile")] = AgentHooks::isInstalled(Agent::claude);
            // The same call must now go through with no repair in between, so the failed attempt
            // may not leave anything that blocks the next one.
            full.makeRoom();
            const auto later = AgentHooks::rewrite(Agent::claude, true);
            result[QStringLiteral("later")] = later ? later->description() : QString();
            result[QStringLiteral("installed")] = AgentHooks::isInstalled(Agent::claude);
            result[QStringLiteral("backupAfter")] = QString::fromUtf8(read(backup));
            return QJsonDocument(result).toJson();
        });
        QVERIFY(report);
        if (*report == "skip")
            QSKIP("this machine does not allow a tmpfs to be mounted");
        const QJsonObject result = QJsonDocument::fromJson(*report).object();
        QCOMPARE(result[QStringLiteral("script")].toString(), QString());
        const QString error = result[QStringLiteral("error")].toString();
        // The error names the step that failed. Without an earlier backup the copy comes first and
        // runs out of room; with one that step is skipped, and writing the settings is what fails.
        const QString action = backedUp ? QStringLiteral("write") : QStringLiteral("back up");
        QVERIFY2(error.startsWith(QStringLiteral("Kestrum couldn't %1 ~/.claude/settings.json: ").arg(action)),
                 qPrintable(error));
        QCOMPARE(result[QStringLiteral("file")].toString().toUtf8(), original);
        QCOMPARE(result[QStringLiteral("backup")].toString(),
                 backedUp ? QStringLiteral("{\"theme\": \"light\"}") : QStringLiteral("none"));
        QVERIFY(result[QStringLiteral("entriesKept")].toBool());
        QCOMPARE(result[QStringLiteral("nextStart")].toString().toStdString(), ojson::parse(original.toStdString()).dump());
        QVERIFY(!result[QStringLiteral("installedMeanwhile")].toBool());
        QCOMPARE(result[QStringLiteral("later")].toString(), QString());
        QVERIFY(result[QStringLiteral("installed")].toBool());
        // The rewrite that succeeded made a backup only if there was none: the old one still has
        // the light theme, a new one holds the original bytes.
        QCOMPARE(result[QStringLiteral("backupAfter")].toString().toUtf8(),
                 backedUp ? QByteArray("{\"theme\": \"light\"}") : original);
    }

    void aChangeDuringTheRewriteIsKept_data()
    {
        QTest::addColumn<bool>("byRename"); // an editor's atomic save, else a write in place
        QTest::newRow("saved in place") << false;
        QTest::newRow("saved by rename") << true;
    }

    // The agent or an editor saving the file while Kestrum rewrites it: both changes survive.
    void aChangeDuringTheRewriteIsKept()
    {
        QFETCH(bool, byRename);
        const QString file = settings(Agent::claude);
        QVERIFY(put(file, "{\"theme\":\"dark\"}"));
        int calls = 0;
        // The callback runs before each attempt to replace the file. On the first it saves a newer
        // version, which the rewrite has to notice and start over from; on the second it does
        // nothing, so that attempt succeeds.
        AgentHooks::setBeforeReplace([&] {
            if (++calls > 1)
                return;
            const QByteArray saved = "{\"theme\":\"dark\",\"model\":\"opus\"}";
            // A rename puts a different inode at the path, while a write in place changes the same
            // one. Both kinds of change must be noticed, so each has its row.
            if (byRename) {
                QVERIFY(write(file + QStringLiteral(".tmp"), saved));
                QVERIFY(::rename(QFile::encodeName(file + QStringLiteral(".tmp")).constData(),
                                 QFile::encodeName(file).constData()) == 0);
            } else {
                QVERIFY(write(file, saved));
            }
        });
        QVERIFY_OK(AgentHooks::rewrite(Agent::claude, true));
        // One attempt given up and one completed. A count of 1 would mean that the newer file had
        // been overwritten unseen.
        QCOMPARE(calls, 2);
        const ojson root = ojson::parse(read(file).toStdString());
        // The model is only in the version saved by the callback, so finding it shows that the
        // second attempt read the file again. value() gives the empty default if the key was lost.
        QCOMPARE(root.value("model", ""), std::string("opus"));
        QCOMPARE(root.value("theme", ""), std::string("dark"));
        QVERIFY(AgentHooks::isInstalled(Agent::claude));
        // The backup holds the file as Kestrum first found it.
        QCOMPARE(read(AgentHooks::backupPath(Agent::claude)), QByteArray("{\"theme\":\"dark\"}"));
    }

    void aFileThatKeepsChangingIsLeftAlone()
    {
        const QString file = settings(Agent::claude);
        QVERIFY(put(file, "{}"));
        int calls = 0;
        // Every attempt finds new content, {"n":1}, then {"n":2} and so on, so none can finish.
        // The rewrite has to give up by itself, or this test would never end.
        AgentHooks::setBeforeReplace([&] { QVERIFY(write(file, "{\"n\":" + QByteArray::number(++calls) + "}")); });
        const auto error = AgentHooks::rewrite(Agent::claude, true);
        QVERIFY(error);
        QCOMPARE(error->description(), QStringLiteral("Kestrum couldn't write ~/.claude/settings.json: it kept "
                                                      "changing while Kestrum was updating it."));
        // The file holds the number of the last call, so not even the final attempt replaced what
        // was saved in the meantime.
        QCOMPARE(read(file), "{\"n\":" + QByteArray::number(calls) + "}");
        // The number of attempts is left open; there only has to be more than one before the
        // rewrite gives up.
        QVERIFY(calls > 1);
        QVERIFY(!AgentHooks::isInstalled(Agent::claude));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output is included below;
// without it the program would not link.
KESTRUM_TEST_MAIN(AgentHooksTest)
#include "tst_agenthooks.moc"
