/*
 * Runs the installed hook script the way an agent does and checks what reaches the server, what
 * the agent gets to read, and which files and permissions are left behind. A recording curl, first
 * on the script's PATH, notes its arguments and process id and then turns into the system's curl,
 * so initTestCase() must come before any run(). Tests with a server start it first, write the
 * script for its port, and then run the agent's command line with the event on standard input.
 * Output, exit code and recorded arguments come back in a HookRun, the request from the server.
 */
#include "LoopbackHttpServer.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "agents/AgentHooks.h"
#include "agents/ClaudeHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <sys/stat.h>

// The Agent columns of the tables pass through QVariant, from which QFETCH reads them back.
Q_DECLARE_METATYPE(Agent)

using namespace TestFiles;

namespace {

// Tells a file from a new one renamed into its place, which has another inode. Returns 0 when
// stat() fails, so two failed calls would compare equal.
ino_t inode(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

struct HookRun
{
    QByteArray out;
    // Stays -1 when the shell did not start, and is set to -1 when it did not exit normally.
    int exitCode = -1;
    bool finished = false;
    QStringList curlArguments;   // as the curl on PATH was started
    QStringList possibleParents; // what $PPID can be: the shell running the line, or this process
};

} // namespace

// The hook script as the agents run it: the real /bin/sh running the command line written into
// the agent's settings, the real curl, a real HTTP server on loopback.
class HookScriptTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tools;
    QString m_realCurl;

    QString recordPath() const { return m_tools.filePath(QStringLiteral("curl-args")); }
    QString pidPath() const { return m_tools.filePath(QStringLiteral("curl-pid")); }

    // Runs one command line with input as its standard input and waits for the end. The NAME=value
    // pairs in environment are set last and so win over inherited ones. If the shell does not
    // start, the result keeps its defaults; callers check finished before they look at the rest.
    HookRun run(const QString& commandLine, const QByteArray& input, const QStringList& environment = {})
    {
        // Otherwise the record of an earlier run would pass for this one's if the script did not
        // call curl at all.
        QFile::remove(recordPath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script calls plain "curl", so the folder with the recording one has to come first.
        // This changes the child's environment and leaves this process's PATH alone.
        env.insert(QStringLiteral("PATH"),
                   m_tools.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("CURL_RECORD"), recordPath());
        env.insert(QStringLiteral("CURL_PID"), pidPath());
        env.insert(QStringLiteral("REAL_CURL"), m_realCurl);
        // Splits at the first equals sign: "A=b=c" sets A to "b=c", and "no_proxy=" sets an empty
        // value.
        for (const QString& pair : environment)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
        HookRun result;
        if (!shell.waitForStarted(5000))
            return result;
        // A shell may replace itself with the last command of its line instead of forking. The
        // script then has the shell's process id and this process as its parent; otherwise the
        // shell is its parent. The id is read now because processId() gives 0 once the shell has
        // ended.
        result.possibleParents = {QString::number(shell.processId()),
                                  QString::number(QCoreApplication::applicationPid())};
        shell.write(input);
        // curl reads the body up to the end of standard input (--data-binary @-), so it would go
        // on waiting if the channel stayed open.
        shell.closeWriteChannel();
        // Blocks without running this thread's event loop, so the server has to answer from
        // outside it. Twenty seconds are less than the 70 that curl may take for a permission
        // request, so a hang there shows as finished being false.
        result.finished = shell.waitForFinished(20000);
        result.out = shell.readAllStandardOutput();
        // exitCode() means something only after a normal exit; a crash becomes -1.
        result.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
        // A NUL follows each recorded argument and cannot occur inside one, so spaces and
        // ampersands survive. Skipping empty parts drops the piece after the last NUL, and with it
        // any argument that was empty.
        result.curlArguments =
            QString::fromUtf8(read(recordPath())).split(QLatin1Char('\0'), Qt::SkipEmptyParts);
        return result;
    }

    // What curl's own process shows to every local user while it waits for the reply.
    QByteArray curlCommandLine() const
    {
        // Linux lists the arguments of a live process here, separated by NUL bytes. curl must
        // still be running, so the server's handler calls this before its reply goes out.
        // trimmed() removes the newline that echo wrote after the id.
        return read(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(read(pidPath()).trimmed())));
    }

    static quint16 closedPort()
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free one. The number must be read before close(), after
        // which serverPort() gives 0.
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    static QUrlQuery query(const LoopbackHttpServer::Request& request)
    {
        // From "/claude?agent=codex&app=12" this takes "agent=codex&app=12". A target without a
        // question mark would be taken whole, as indexOf() then gives -1.
        return QUrlQuery(QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Looked up in this process's own PATH, to which m_tools is not added. If it found the
        // recording curl instead, the exec below would start that script again and again.
        m_realCurl = QStandardPaths::findExecutable(QStringLiteral("curl"));
        QVERIFY(!m_realCurl.isEmpty());
        // Records curl's arguments and process id, then becomes the real curl (same process).
        QFile shim(m_tools.filePath(QStringLiteral("curl")));
        QVERIFY(shim.open(QIODevice::WriteOnly));
        // Both files are written before exec, so they are complete by the time a request can reach
        // the server. exec keeps the process id, which makes the number from $$ curl's own.
        shim.write("#!/bin/sh\n"
                   "printf '%s\\0' \"$@\" > \"$CURL_RECORD\"\n"
                   "echo $$ > \"$CURL_PID\"\n"
                   "exec \"$REAL_CURL\" \"$@\"\n");
        shim.close();
        // A newly created file has no execute permission, and without it the search along PATH
        // would pass over this one.
        QVERIFY(
            shim.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void theScriptAndItsFiles()
    {
        const QString folder = AgentHooks::scriptFolder();
        QVERIFY(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0755); // an older, open folder is closed
        // The result tests false on success. The folder already exists with mode 0755 here, so
        // writeScript() has to tighten it and not just create it with the right mode.
        QVERIFY(!AgentHooks::writeScript());

        // curl's -w puts a space and the proof header after the body. ${OUT##* } keeps what
        // follows the last space and ${OUT% *} what precedes it: "{} P" gives "P" and "{}". As
        // text follows the body, $(...) strips none of its trailing newlines. Without the header
        // the last word is empty, and the -n test keeps an empty PROOF, left by an unreadable
        // file, from matching it. The last line makes the exit code 0 even when the comparison
        // fails.
        QCOMPARE(
            read(AgentHooks::scriptPath()),
            QByteArray("#!/bin/sh\n"
                       "# Kestrum: sends coding-agent events to the Kestrum notch app on this Mac.\n"
                       "# Usage: kestrum-hook <agent> [permission | event '<json reply>' [<event name>]]\n"
                       "# If Kestrum isn't running, curl fails at once and the agent carries on.\n"
                       "AGENT=\"$1\"; MODE=\"$2\"; REPLY=\"$3\"; EVENT=\"$4\"\n"
                       "TOKEN_HEADER=\"$HOME/.kestrum/token.header\"\n"
                       "URL=\"http://127.0.0.1:47821/claude\"\n"
                       "APP=\"$PPID\"\n"
                       "if [ \"$MODE\" = \"permission\" ]; then\n"
                       "  # Waits for Kestrum's decision; printing nothing leaves the agent's own prompt in "
                       "charge.\n"
                       "  # Only a reply that carries Kestrum's proof is Kestrum's.\n"
                       "  PROOF=''; { read -r PROOF < \"$HOME/.kestrum/proof\"; } 2>/dev/null\n"
                       "  OUT=$(curl -s -m 70 --noproxy '*' -H 'Expect:' -H \"@$TOKEN_HEADER\" "
                       "-w ' %header{x-kestrum-proof}' --data-binary @- "
                       "\"$URL/permission?agent=$AGENT&app=$APP\" 2>/dev/null)\n"
                       "  [ -n \"$PROOF\" ] && [ \"${OUT##* }\" = \"$PROOF\" ] && printf '%s' \"${OUT% *}\"\n"
                       "else\n"
                       "  curl -s -m 1 --noproxy '*' -H 'Expect:' -H \"@$TOKEN_HEADER\" --data-binary @- "
                       "\"$URL?agent=$AGENT&app=$APP&event=$EVENT\" >/dev/null 2>&1 || true\n"
                       "  [ -n \"$REPLY\" ] && printf '%s\\n' \"$REPLY\"\n"
                       "fi\n"
                       "exit 0\n"));
        // One complete header line, the form in which curl reads headers from a file given as -H
        // @file.
        QCOMPARE(read(AgentHooks::tokenHeaderPath()),
                 "X-Kestrum-Token: " + ClaudeHooks::token().toLatin1() + "\n");
        QCOMPARE(read(AgentHooks::proofPath()), AgentHooks::proof().toLatin1() + "\n");
        QVERIFY(ClaudeHooks::isWellFormed(AgentHooks::proof()));
        // The script sends the token to whatever listens on the port. If the proof were the same
        // value, that listener could just send it back.
        QVERIFY(AgentHooks::proof() != ClaudeHooks::token());
        // The script reads both values from their files when it runs, so its own text must hold
        // neither.
        QVERIFY(!read(AgentHooks::scriptPath()).contains(AgentHooks::proof().toLatin1()));
        QVERIFY(!read(AgentHooks::scriptPath()).contains(ClaudeHooks::token().toLatin1()));
        QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(AgentHooks::scriptPath()), 0700);
        QCOMPARE(mode(AgentHooks::tokenHeaderPath()), 0600);
        QCOMPARE(mode(AgentHooks::proofPath()), 0600);
        QCOMPARE(mode(QSettings().fileName()), 0600);

        // The same text again: nothing is rewritten, but the permissions are set once more.
        const ino_t script = inode(AgentHooks::scriptPath());
        const ino_t header = inode(AgentHooks::tokenHeaderPath());
        ::chmod(QFile::encodeName(AgentHooks::scriptPath()).constData(), 0755);
        ::chmod(QFile::encodeName(AgentHooks::tokenHeaderPath()).constData(), 0644);
        ::chmod(QFile::encodeName(AgentHooks::proofPath()).constData(), 0644);
        ::chmod(QFile::encodeName(folder).constData(), 0711);
        QVERIFY(!AgentHooks::writeScript());
        QCOMPARE(inode(AgentHooks::scriptPath()), script);
        QCOMPARE(inode(AgentHooks::tokenHeaderPath()), header);
        QCOMPARE(mode(AgentHooks::scriptPath()), 0700);
        QCOMPARE(mode(AgentHooks::tokenHeaderPath()), 0600);
        QCOMPARE(mode(AgentHooks::proofPath()), 0600);
        QCOMPARE(mode(folder), 0700);

        // A proof file removed meanwhile is put back with the same proof.
        QFile::remove(AgentHooks::proofPath());
        QVERIFY(!AgentHooks::writeScript());
        // The file must hold the value that AgentHooks::proof() returns, because the script
        // compares a reply's header with the file's text.
        QCOMPARE(read(AgentHooks::proofPath()), AgentHooks::proof().toLatin1() + "\n");
        QCOMPARE(mode(AgentHooks::proofPath()), 0600);

        // A changed text replaces the file.
        QVERIFY(!AgentHooks::writeScript(1234));
        // The argument becomes the port in the URL; without one it is 47821, as in the full text
        // above.
        QVERIFY(read(AgentHooks::scriptPath()).contains("URL=\"http://127.0.0.1:1234/claude\"\n"));
        QCOMPARE(mode(AgentHooks::scriptPath()), 0700);
    }

    void permissionRequests_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("proof");   // the reply's X-Kestrum-Proof, none when empty
        QTest::addColumn<QByteArray>("printed"); // what the agent reads
        // 300,000 bytes are more than a pipe usually buffers, so the body travels in several
        // pieces. The final newline must arrive too: --data-binary keeps it, where curl's plain
        // --data would strip it.
        QByteArray large = "{\"tool_input\":{\"content\":\"";
        large += QByteArray(300000, 'x') + "\\n\xc3\xa9\xe2\x9c\x93\"},\"session_id\":\"s\"}\n";
        // Holds NUL, CR and LF as well, which would be lost or changed if the script kept the body
        // in a shell variable instead of leaving standard input to curl.
        QByteArray everyByte;
        for (int i = 0; i < 256; ++i)
            everyByte.append(char(i));
        const QByteArray proof = AgentHooks::proof().toLatin1();
        const QByteArray allow = "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"}}}";
        const QByteArray request = "{\"session_id\":\"abc\",\"tool_name\":\"Bash\",\"tool_input\":{\"command\":\"rm -rf ~\"}}";
        QTest::newRow("a decision") << 200 << allow << request << proof << allow;
        // A 204 reply has no body, so OUT is a space and the proof: the comparison succeeds and an
        // empty string is printed.
        QTest::newRow("nothing to say") << 204 << QByteArray() << large << proof << QByteArray();
        QTest::newRow("any bytes") << 200 << QByteArray("x \n y \n") << everyByte << proof
                                   << QByteArray("x \n y \n");
        // Whatever else listens on the port cannot answer for Kestrum: the agent's own rule applies.
        QTest::newRow("allow without the proof") << 200 << allow << request << QByteArray() << QByteArray();
        QTest::newRow("allow with another proof")
            << 200 << allow << request << QByteArray(64, 'A') << QByteArray();
        // Without the header, -w adds just a space after the body. The last word is then empty,
        // and the proof before that space does not count.
        QTest::newRow("the proof only in the body")
            << 200 << allow + " " + proof << request << QByteArray() << QByteArray();
        // The comparison needs the whole value; a matching beginning is not enough.
        QTest::newRow("the proof's beginning")
            << 200 << allow << request << proof.left(63) << QByteArray();
    }

    void permissionRequests()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, proof);
        QFETCH(QByteArray, printed);
        // The server's handler writes here by reference, so this is declared before the server and
        // outlives it.
        QByteArray seenCommandLine;
        LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
            seenCommandLine = curlCommandLine(); // curl is waiting for this reply
            QList<std::pair<QByteArray, QByteArray>> headers;
            // An empty column means that the header is left out, not sent with an empty value.
            if (!proof.isEmpty())
                headers.append({"X-Kestrum-Proof", proof});
            return LoopbackHttpServer::Response{status, reply, headers, 0, 0};
        });
        QVERIFY(server.start());
        // The port is known only once the server listens, so the script is written after start().
        QVERIFY(!AgentHooks::writeScript(server.port()));

        const HookRun result = run(Agents::command(Agent::claude, QStringLiteral("PermissionRequest")), body);
        QVERIFY(result.finished);
        // Holds for the rejected replies too: the agent sees empty output and not a failed hook.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, printed);
        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY(request.target.startsWith("/claude/permission?agent=claude&app="));
        // app is the script's $PPID, and which of the two ids that is depends on whether the shell
        // forked.
        QVERIFY(result.possibleParents.contains(query(request).queryItemValue(QStringLiteral("app"))));
        QCOMPARE(request.header("X-Kestrum-Token"), ClaudeHooks::token().toLatin1());
        QVERIFY(request.raw.contains("\r\nX-Kestrum-Token: " + ClaudeHooks::token().toLatin1() + "\r\n"));
        // curl can add "Expect: 100-continue" to a large post by itself and wait for an answer to
        // it. The empty -H 'Expect:' in the script has to suppress that.
        QVERIFY(!request.raw.contains("Expect"));
        // With the lengths compared first, a shortened body fails with two plain numbers. The
        // contents go through QVERIFY, which does not print them.
        QCOMPARE(request.body.size(), body.size());
        QVERIFY(request.body == body);

        // The token is in no process's arguments.
        QVERIFY(!result.curlArguments.isEmpty());
        // curl is given the header file's path and reads the token from there, so the path may
        // show up in its arguments.
        QVERIFY(result.curlArguments.contains(QStringLiteral("@%1").arg(AgentHooks::tokenHeaderPath())));
        QVERIFY(!result.curlArguments.join(QLatin1Char(' ')).contains(ClaudeHooks::token()));
        // Shows that /proc was read while curl ran and after the recording script had turned into
        // it. With an empty or wrong read, the next check would pass without proving anything.
        QVERIFY(seenCommandLine.startsWith(m_realCurl.toLocal8Bit() + '\0'));
        QVERIFY(!seenCommandLine.contains(ClaudeHooks::token().toLatin1()));
    }

    void events_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("target"); // after "app=<pid>"
        // The fixed reply from the command line plus the newline that printf adds, or nothing when
        // the command line has no reply.
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("claude Stop") << Agent::claude << "Stop" << QByteArray("&event=") << QByteArray();
        QTest::newRow("codex Stop") << Agent::codex << "Stop" << QByteArray("&event=") << QByteArray("{}\n");
        QTest::newRow("codex SessionStart")
            << Agent::codex << "SessionStart" << QByteArray("&event=") << QByteArray();
        QTest::newRow("antigravity PreToolUse")
            << Agent::antigravity << "PreToolUse" << QByteArray("&event=PreToolUse")
            << QByteArray("{\"decision\":\"allow\"}\n");
        QTest::newRow("antigravity PreInvocation")
            << Agent::antigravity << "PreInvocation" << QByteArray("&event=PreInvocation")
            << QByteArray("{}\n");
        QTest::newRow("cursor beforeSubmitPrompt")
            << Agent::cursor << "beforeSubmitPrompt" << QByteArray("&event=")
            << QByteArray("{\"continue\":true}\n");
        QTest::newRow("cursor stop") << Agent::cursor << "stop" << QByteArray("&event=")
                                     << QByteArray("{}\n");
    }

    void events()
    {
        QFETCH(Agent, agent);
        QFETCH(QString, event);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, printed);
        // The reply of an event post is thrown away, whatever it says.
        LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response{200, "not for the agent", {}, 0, 0};
        });
        QVERIFY(server.start());
        QVERIFY(!AgentHooks::writeScript(server.port()));

        const QByteArray body = "{\"hook_event_name\":\"" + event.toLatin1() + "\",\"cwd\":\"/tmp/a b\"}";
        const HookRun result = run(Agents::command(agent, event), body);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, printed);
        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        const QByteArray app = query(request).queryItemValue(QStringLiteral("app")).toLatin1();
        QVERIFY(result.possibleParents.contains(QString::fromLatin1(app)));
        // The whole target is compared, so an extra or reordered query item fails. The process id
        // differs from run to run, so it is taken from the request, after the check against the
        // possible parents.
        QCOMPARE(request.target,
                 "/claude?agent=" + Agents::rawValue(agent).toLatin1() + "&app=" + app + target);
        QCOMPARE(request.header("X-Kestrum-Token"), ClaudeHooks::token().toLatin1());
        QCOMPARE(request.body, body);
    }

    void nothingListening_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("printed");
        // Without a reply the last word cannot be the proof, so permission requests print nothing.
        // Events still print their fixed reply, because it comes from the command line and not
        // from the server.
        QTest::newRow("claude permission") << Agent::claude << "PermissionRequest" << QByteArray();
        QTest::newRow("codex permission") << Agent::codex << "PermissionRequest" << QByteArray();
        QTest::newRow("claude event") << Agent::claude << "PreToolUse" << QByteArray();
        QTest::newRow("codex event '{}'") << Agent::codex << "Stop" << QByteArray("{}\n");
        QTest::newRow("antigravity") << Agent::antigravity << "PreToolUse"
                                     << QByteArray("{\"decision\":\"allow\"}\n");
        QTest::newRow("cursor") << Agent::cursor << "beforeSubmitPrompt"
                                << QByteArray("{\"continue\":true}\n");
    }

    void nothingListening()
    {
        QFETCH(Agent, agent);
        QFETCH(QString, event);
        QFETCH(QByteArray, printed);
        QVERIFY(!AgentHooks::writeScript(closedPort()));
        const HookRun result = run(Agents::command(agent, event), "{\"session_id\":\"s\"}");
        QVERIFY(result.finished); // refused at once, far inside curl's own limits
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, printed);
    }

    void proxiesAreNotAsked()
    {
        // A proxy from the environment would see the token and keep the call from reaching Kestrum.
        LoopbackHttpServer proxy;
        LoopbackHttpServer server;
        QVERIFY(proxy.start());
        QVERIFY(server.start());
        QVERIFY(!AgentHooks::writeScript(server.port()));
        const QString address = QString::fromLatin1(proxy.url(""));
        const QStringList environment{"http_proxy=" + address,     "HTTP_PROXY=" + address,
                                      "ALL_PROXY=" + address,      "all_proxy=" + address,
                                      QStringLiteral("no_proxy="), QStringLiteral("NO_PROXY=")};
        // The script has a separate curl call for permission requests and for events, and each
        // needs its own --noproxy.
        for (const char* event : {"PermissionRequest", "Stop"}) {
            const HookRun result =
                run(Agents::command(Agent::codex, QString::fromLatin1(event)), "{}", environment);
            QVERIFY(result.finished);
            QCOMPARE(result.exitCode, 0);
        }
        QCOMPARE(proxy.requestCount(), 0);
        // Two runs, two direct requests. The zero above would also hold if curl had sent nothing,
        // so this count is needed with it.
        QCOMPARE(server.requestCount(), 2);
    }
};

KESTRUM_TEST_MAIN(HookScriptTest)
#include "tst_hookscript.moc"
