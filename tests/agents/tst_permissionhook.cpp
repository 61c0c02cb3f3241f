#include "ClaudeStoreHarness.h"
#include "TestMain.h"
#include "agents/AgentHooks.h"
#include "agents/ClaudeHooks.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpSocket>

using namespace std::chrono_literals;

namespace {

const QString kSession = QStringLiteral("9a7c2f4e-51d3-4b8e-a6f0-3c1d2e5b7a90");
const QString kTerminal = QStringLiteral("org.gnome.Terminal");

// What Claude Code hands its PermissionRequest hook.
QByteArray permissionRequest()
{
    return QByteArray(R"({"session_id":")") + kSession.toLatin1() +
           R"(","transcript_path":"/home/dev/.claude/projects/-work-app/9a7c.jsonl","cwd":"/work/app",)"
           R"("permission_mode":"default","hook_event_name":"PermissionRequest","tool_name":"Bash",)"
           R"("tool_input":{"command":"npm test -- --watch=false","description":"Run the test suite"},)"
           R"("permission_suggestions":[{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm test:*"}],)"
           R"("behavior":"allow","destination":"localSettings"}]})";
}

} // namespace

// The whole way of a permission request: the hook script the installer writes, run by /bin/sh
// as the agent runs it, curl, the store's own listener on loopback, and the answer back.
class PermissionHookTest : public QObject
{
    Q_OBJECT

    // Connects Claude Code as the user does and starts its hook as Claude Code does for its
    // PermissionRequest event: the script the store wrote has to reach the store's own port.
    static void startHook(QProcess& hook, ClaudeStoreHarness& h)
    {
        h.store->connectAgent(Agent::claude);
        QCOMPARE(h.store->connectError(), std::nullopt);
        hook.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), Agents::command(Agent::claude, QStringLiteral("PermissionRequest"))});
        QVERIFY(hook.waitForStarted(5000));
        // The script reports its parent: the shell, or this process when the shell hands over.
        const RunningApp terminal{kTerminal, QStringLiteral("Terminal"), 1};
        h.workspace.hosts.insert(hook.processId(), terminal);
        h.workspace.hosts.insert(QCoreApplication::applicationPid(), terminal);
        hook.write(permissionRequest());
        hook.closeWriteChannel();
    }

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QString>("line");
        QTest::newRow("Allow") << "allow"
                               << QByteArray(R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest",)"
                                             R"("decision":{"behavior":"allow"}}})")
                               << "Allowed from Kestrum";
        QTest::newRow("Deny") << "deny"
                              << QByteArray(
                                     R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest",)"
                                     R"("decision":{"behavior":"deny","message":"The user denied this )"
                                     R"(from Kestrum."}}})")
                              << "Denied from Kestrum";
        QTest::newRow("no answer within the hold")
            << "none" << QByteArray() << "Wants to: npm test -- --watch=false";
    }

    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, printed);
        QFETCH(QString, line);
        const bool none = answer == QLatin1String("none");
        // Without an answer the hold runs out for real, shortened to well under a second.
        ClaudeStoreHarness h(none ? 300ms : 60s, none ? &Clock::system() : nullptr);
        QProcess hook;
        startHook(hook, h);
        QTRY_VERIFY_WITH_TIMEOUT(h.store->answerable().contains(kSession), 10000);
        const ClaudeSession shown = h.session(kSession);
        QCOMPARE(shown.app, std::optional<QString>(kTerminal));
        QCOMPARE(shown.fullRequest, QStringLiteral("npm test -- --watch=false"));
        QCOMPARE(h.sounds, QStringList{QStringLiteral("Funk")});
        QCOMPARE(h.store->heardFrom(), QSet<Agent>{Agent::claude});
        if (!none) {
            h.clock.advance(600ms);
            h.store->answer(shown, shown.heldID, answer == QLatin1String("allow"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(hook.state() == QProcess::NotRunning, 10000);
        QCOMPARE(hook.exitStatus(), QProcess::NormalExit);
        QCOMPARE(hook.exitCode(), 0);
        QCOMPARE(hook.readAllStandardOutput(), printed);
        QTRY_COMPARE(h.store->feed().first().text, line);
        QVERIFY(!h.store->answerable().contains(kSession));
    }

    // A request still held when the application quits gets its empty reply, not a dropped line.
    void quittingReleases()
    {
        std::optional<ClaudeStoreHarness> h(std::in_place);
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, h->store->port());
        QVERIFY(client.waitForConnected(5000));
        const QByteArray body = permissionRequest();
        client.write("POST /claude/permission?agent=claude HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Kestrum-Token: " +
                     ClaudeHooks::token().toLatin1() +
                     "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QVERIFY(client.waitForBytesWritten(5000));
        QTRY_VERIFY_WITH_TIMEOUT(h->store->answerable().contains(kSession), 10000);
        h.reset();
        QByteArray reply;
        while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(5000))
            reply += client.readAll();
        reply += client.readAll();
        QCOMPARE(reply, "HTTP/1.1 204 No Content\r\nX-Kestrum-Proof: " + AgentHooks::proof().toLatin1() +
                            "\r\nConnection: close\r\n\r\n");
    }
};

KESTRUM_TEST_MAIN(PermissionHookTest)
#include "tst_permissionhook.moc"
