/*
 * Exercises connecting and disconnecting agents against real settings files and QSettings,
 * checking the bytes on disk along with the object's own state. init empties both before each
 * test, and a test then writes the files it needs before it constructs AgentConnections, since the
 * constructor already loads what was saved and refreshes old hook entries. Constructing a second
 * one stands for a later launch. One test goes through ClaudeStore instead, where that refresh
 * waits for the listener's port.
 */
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "agents/AgentConnections.h"
#include "agents/AgentHooks.h"
#include "agents/ClaudeStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

Q_DECLARE_METATYPE(Agent)

using namespace TestFiles;

namespace {

const QString kHeardFrom = QStringLiteral("agents.heardFrom");
// One command of ours in an old form beside a command of the user's. A refresh has to replace the
// first and keep the second.
const QByteArray kOldEntry =
    R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"curl -s 127.0.0.1:47821/claude -d @-"}]},)"
    R"({"matcher":"","hooks":[{"type":"command","command":"say done"}]}]}})";

// init removes the agents' folders, so the parent folder has to be made before the file can be
// written.
bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return write(path, bytes);
}

// Reads the saved list through a new QSettings, not from the object under test. A missing key
// gives an empty list.
QStringList stored()
{
    return QSettings().value(kHeardFrom).toStringList();
}

} // namespace

class AgentConnectionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. It deletes folders under
    // QDir::homePath(), so that has to be a throwaway home whenever these tests run.
    void init()
    {
        for (const char* folder : {".claude", ".codex", ".gemini", ".cursor", ".kestrum"})
            remove(QDir::homePath() + QLatin1Char('/') + QLatin1String(folder));
        QSettings().clear();
    }

    // "gemini" is no agent's raw name, so it is skipped on loading and gone after the next save. A
    // single string counts as a list of one, while a number gives an empty set.
    void heardFromIsLoadedAndSavedSorted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QSet<Agent>>("loaded");
        QTest::addColumn<QStringList>("savedAfterCursor");
        QTest::newRow("with a stray name")
            << QVariant(QStringList{"codex", "gemini", "claude"}) << QSet<Agent>{Agent::claude, Agent::codex}
            << QStringList{"claude", "codex", "cursor"};
        QTest::newRow("missing") << QVariant() << QSet<Agent>{} << QStringList{"cursor"};
        QTest::newRow("one name") << QVariant(QStringLiteral("antigravity"))
                                  << QSet<Agent>{Agent::antigravity} << QStringList{"antigravity", "cursor"};
        QTest::newRow("not a list") << QVariant(7) << QSet<Agent>{} << QStringList{"cursor"};
        QTest::newRow("wrong case") << QVariant(QStringList{"Claude"}) << QSet<Agent>{}
                                    << QStringList{"cursor"};
    }

    void heardFromIsLoadedAndSavedSorted()
    {
        QFETCH(QVariant, value);
        QFETCH(QSet<Agent>, loaded);
        QFETCH(QStringList, savedAfterCursor);
        // The "missing" row has an invalid value, and for it the key isn't written at all.
        if (value.isValid())
            QSettings().setValue(kHeardFrom, value);
        AgentConnections connections;
        QCOMPARE(connections.heardFrom(), loaded);
        QCOMPARE(QSettings().value(kHeardFrom), value); // loading writes nothing

        QSignalSpy changes(&connections, &AgentConnections::heardFromChanged);
        connections.recordPost(Agent::cursor);
        // A second post from the same agent changes nothing, so it must not signal again.
        connections.recordPost(Agent::cursor);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(stored(), savedAfterCursor);
        // A new object has only the saved list to go by, so this shows that the post was stored.
        QCOMPARE(AgentConnections().heardFrom(), loaded + QSet<Agent>{Agent::cursor});
    }

    void staleEntriesAreBroughtUpToDateAtStartUp()
    {
        const QString file = Agents::settingsPath(Agent::claude);
        // Both files have to be in place before the constructor runs, as that is when they are
        // looked at.
        QVERIFY(put(file, kOldEntry));
        QVERIFY(put(Agents::settingsPath(Agent::codex), "not json")); // its failure stays quiet

        AgentConnections connections;
        QCOMPARE(connections.connectedAgents(), QSet<Agent>{Agent::claude});
        QCOMPARE(connections.connectError(), std::nullopt);
        QVERIFY(AgentHooks::isInstalled(Agent::claude));
        QVERIFY(exists(AgentHooks::scriptPath()));
        QVERIFY(read(file).contains("say done"));
        QVERIFY(!read(file).contains("curl -s"));
        QCOMPARE(read(Agents::settingsPath(Agent::codex)), QByteArray("not json"));
        // The backup holds the bytes from before the rewrite, old command included.
        QCOMPARE(read(AgentHooks::backupPath(Agent::claude)), kOldEntry);
    }

    // The agent store opens its port on the listener's thread and does not wait for it at
    // start: the stale entries are brought up to date once the port is there, by a script that
    // posts to it.
    void theStoreRefreshesOnceItsListenerHasItsPort()
    {
        const QString file = Agents::settingsPath(Agent::claude);
        QVERIFY(put(file, kOldEntry));
        FakeWorkspace workspace;
        ManualClock clock;
        ClaudeStore::Options options;
        // Port 0 lets the system pick a free one, so the expected script can only be built from
        // store.port() later on.
        options.port = 0;
        ClaudeStore store(workspace, clock, options);
        // This has to come before the wait below, which runs the event loop and so lets the
        // refresh happen.
        QCOMPARE(read(file), kOldEntry); // nothing read or written yet
        QVERIFY(!exists(AgentHooks::scriptPath()));
        // Keeps handling events until the script exists or the time runs out; a plain QVERIFY
        // would fail here.
        QTRY_VERIFY(exists(AgentHooks::scriptPath()));
        QVERIFY(store.port() != 0);
        QCOMPARE(read(AgentHooks::scriptPath()), AgentHooks::scriptText(store.port()).toUtf8());
        QVERIFY(read(file).contains("say done"));
        QVERIFY(!read(file).contains("curl -s 127.0.0.1"));
        QCOMPARE(store.connectedAgents(), QSet<Agent>{Agent::claude});
    }

    void currentEntriesGetAFreshScript()
    {
        // rewrite returns something that tests true on failure, hence the negation.
        QVERIFY(!AgentHooks::rewrite(Agent::cursor, true));
        const QByteArray settings = read(Agents::settingsPath(Agent::cursor));
        // With the script gone but the entries current, the constructor has only the script to
        // restore.
        remove(AgentHooks::scriptPath());

        AgentConnections connections;
        QCOMPARE(connections.connectedAgents(), QSet<Agent>{Agent::cursor});
        QCOMPARE(read(AgentHooks::scriptPath()), AgentHooks::scriptText().toUtf8());
        QCOMPARE(read(Agents::settingsPath(Agent::cursor)), settings); // current entries are not rewritten
    }

    // Starting up must leave no trace for someone who never connected an agent: no script folder,
    // no backup, and the settings byte for byte the same.
    void withoutOurEntriesNothingIsWritten()
    {
        QVERIFY(put(Agents::settingsPath(Agent::claude), "{\"hooks\":{}}"));
        AgentConnections connections;
        QVERIFY(connections.connectedAgents().isEmpty());
        QVERIFY(!exists(AgentHooks::scriptFolder()));
        QCOMPARE(read(Agents::settingsPath(Agent::claude)), QByteArray("{\"hooks\":{}}"));
        QVERIFY(!exists(AgentHooks::backupPath(Agent::claude)));
    }

    void connectAndDisconnect()
    {
        AgentConnections connections;
        QSignalSpy connected(&connections, &AgentConnections::connectedAgentsChanged);
        QSignalSpy errors(&connections, &AgentConnections::connectErrorChanged);

        const QString file = Agents::settingsPath(Agent::codex);
        // An array parses as JSON but isn't the object the settings need, and it gets the same
        // message as broken text.
        QVERIFY(put(file, "[]"));
        connections.connectAgent(Agent::codex);
        QCOMPARE(connections.connectError(),
                 QStringLiteral("~/.codex/hooks.json isn't valid JSON, so Kestrum left it alone."));
        QCOMPARE(read(file), QByteArray("[]"));
        QVERIFY(connections.connectedAgents().isEmpty());
        QCOMPARE(connected.count(), 0);
        QCOMPARE(errors.count(), 1);

        QVERIFY(write(file, "{}"));
        connections.connectAgent(Agent::codex);
        QCOMPARE(connections.connectError(), std::nullopt);
        QCOMPARE(connections.connectedAgents(), QSet<Agent>{Agent::codex});
        QCOMPARE(connected.count(), 1);
        // The second signal comes from clearing the error after the successful try.
        QCOMPARE(errors.count(), 2);
        connections.connectAgent(Agent::claude);
        // Listed in the fixed order of the agents, not by when they were connected: Codex came
        // first here.
        QCOMPARE(connections.connectedInOrder(), (QList<Agent>{Agent::claude, Agent::codex}));

        // Posts before the disconnect, so there is something for it to forget.
        connections.recordPost(Agent::codex);
        connections.disconnectAgent(Agent::codex);
        QCOMPARE(connections.connectedAgents(), QSet<Agent>{Agent::claude});
        QVERIFY(!connections.heardFrom().contains(Agent::codex));
        QCOMPARE(stored(), QStringList());
        QVERIFY(AgentHooks::installedCommands(Agent::codex).isEmpty());

        // A failed disconnect still forgets the agent's posts.
        connections.recordPost(Agent::claude);
        const QString claude = Agents::settingsPath(Agent::claude);
        remove(claude);
        // A folder in the file's place makes reading it fail.
        QVERIFY(QDir().mkpath(claude));
        connections.disconnectAgent(Agent::claude);
        QVERIFY(connections.connectError());
        QVERIFY(connections.connectError()->startsWith(
            QStringLiteral("~/.claude/settings.json couldn't be read")));
        QVERIFY(connections.heardFrom().isEmpty());
        // The entries went with the file, so the agent no longer counts as connected even though
        // the disconnect failed.
        QVERIFY(connections.connectedAgents().isEmpty());
    }

    // Codex is the one agent that asks for trust before its first post; the others just wait.
    void setUpStates_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<AgentSetup>("beforeAPost");
        QTest::newRow("claude") << Agent::claude << AgentSetup::waiting;
        QTest::newRow("codex") << Agent::codex << AgentSetup::needsTrust;
        QTest::newRow("antigravity") << Agent::antigravity << AgentSetup::waiting;
        QTest::newRow("cursor") << Agent::cursor << AgentSetup::waiting;
    }

    // A setup state needs a connection, and "ready" needs a recorded post as well. The post made
    // before connecting counts, so the first connection is ready at once; disconnecting forgets
    // it, so the second starts from the row's state until a new post arrives.
    void setUpStates()
    {
        QFETCH(Agent, agent);
        QFETCH(AgentSetup, beforeAPost);
        AgentConnections connections;
        connections.recordPost(agent);
        QCOMPARE(connections.setup(agent), std::nullopt); // posted, but not connected

        connections.connectAgent(agent);
        QCOMPARE(connections.setup(agent), AgentSetup::ready);
        connections.disconnectAgent(agent);
        QCOMPARE(connections.setup(agent), std::nullopt);
        connections.connectAgent(agent);
        QCOMPARE(connections.setup(agent), beforeAPost);
        connections.recordPost(agent);
        QCOMPARE(connections.setup(agent), AgentSetup::ready);

        // A later launch sees the same.
        QCOMPARE(AgentConnections().setup(agent), AgentSetup::ready);
    }

    // The notes are compared word for word, so a change of wording has to be made here too.
    void notes()
    {
        QCOMPARE(AgentSetups::all(),
                 (QList<AgentSetup>{AgentSetup::needsTrust, AgentSetup::waiting, AgentSetup::ready}));
        QCOMPARE(AgentSetups::note(AgentSetup::needsTrust),
                 QStringLiteral(
                     "Trust Kestrum's hooks to finish. Type /hooks in Codex, then start a new session."));
        QCOMPARE(AgentSetups::note(AgentSetup::waiting),
                 QStringLiteral("Shows up at the next session. Restart any that were already open."));
        QCOMPARE(AgentSetups::note(AgentSetup::ready),
                 QStringLiteral("Ready. Sessions show up here as they start."));
    }
};

KESTRUM_TEST_MAIN(AgentConnectionsTest)
#include "tst_agentconnections.moc"
