/*
 * Runs a real ClaudeListener on a loopback port and checks what clients get back and what its
 * callbacks receive. Requests come from curl, started through the hook script's own command lines,
 * or from RawClient, which sends bytes curl would not. Callbacks append to m_events and
 * m_permissions on the main thread, so a test has to let the event loop run before it looks there.
 * A permission request stays open until its ReplyOnce handle is fired or dropped. Time for the
 * read deadline comes from m_clock, which moves when a test advances it.
 */
#include "LogCapture.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "agents/ClaudeListener.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

const QString kToken = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0");
// Differs from the token, so a reply that carried the token in place of the proof would fail the
// comparisons.
const QString kProof = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F60718293A4B5C6D7E8F90");
// A refusal, and an empty reply to a trusted request, which proves that Kestrum sent it.
const QByteArray kRefused = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
// Built from kProof during static initialization, so it has to stay below it in this file.
const QByteArray kNoContent =
    "HTTP/1.1 204 No Content\r\nX-Kestrum-Proof: " + kProof.toLatin1() + "\r\nConnection: close\r\n\r\n";
const QString kRejected = QStringLiteral("KESTRUM claude: rejected request");

// The hook script's two calls: the token as a header argument, or read from an owner-only
// header file so that it never shows in a process listing.
const QString kTokenArgument = QStringLiteral("-H \"X-Kestrum-Token: $TOKEN\"");
// curl reads header lines from the file named after the @. The noproxy option keeps the request,
// and the token with it, from going to a proxy set in the environment.
const QString kTokenFile = QStringLiteral("--noproxy '*' -H \"@$TOKEN_HEADER\"");
// The token form replaces %1. The empty Expect header stops curl from waiting for a 100 Continue
// before it sends a larger body, and the final true makes the shell succeed even when curl fails.
// The reply goes to standard output, with up to 70 seconds for someone to decide.
const QString kPermissionCall =
    QStringLiteral("curl -s -m 70 -H 'Expect:' %1 --data-binary @- "
                   "\"$URL/permission?agent=$AGENT&app=$APP\" 2>/dev/null || true");
// Unlike the permission call, this one gives up after one second and throws the reply away.
const QString kEventCall =
    QStringLiteral("curl -s -m 1 -H 'Expect:' %1 --data-binary @- "
                   "\"$URL?agent=$AGENT&app=$APP&event=$EVENT\" >/dev/null 2>&1 || true");

// A process id that no process can have (Linux's ids end at 2^22): it reaches the store as it
// came, without the ancestry the listener notes for a live process.
const QString kNoProcess = QStringLiteral("9999999");

// Builds a request that is accepted as it stands, so a test can spoil one thing at a time. Each
// extra header must bring its own line end, because the blank line that ends the head follows
// directly.
QByteArray request(const QByteArray& target, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Kestrum-Token: " + kToken.toLatin1() +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

// JSON objects keep their keys sorted, so two equal payloads give the same text whatever order
// their members arrived in, and a failed comparison prints both.
QString text(const json& value)
{
    return QString::fromStdString(value.dump());
}

// A client that speaks raw bytes, for what curl never sends.
class RawClient
{
public:
    // A failed connection is not reported here; connected() tells.
    explicit RawClient(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_connected = m_socket.waitForConnected(5000);
    }

    bool connected() const { return m_connected; }
    // Waits for the write because a test may not return to the event loop, where the socket would
    // otherwise send its buffer.
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }
    // Ends the sending direction alone: the listener sees the end of the input while this side can
    // still read a reply. close() drops both directions at once.
    void finishSending() { ::shutdown(int(m_socket.socketDescriptor()), SHUT_WR); }
    void close() { m_socket.abort(); }

    // Everything that arrives until the listener closes the connection (or `ms` pass). The main
    // thread's events go on meanwhile: the listener's callbacks run there.
    QByteArray readToClose(int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        // Waits in slices of 10 ms so that the main thread's events run in between. On a timeout
        // the bytes so far are returned as if the connection had closed, which is why several
        // tests ask closed() as well.
        while (m_socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < ms) {
            QCoreApplication::processEvents();
            m_socket.waitForReadyRead(10);
            m_received += m_socket.readAll();
        }
        // Bytes that arrived together with the close are still in the socket's buffer after the
        // loop ends.
        m_received += m_socket.readAll();
        return m_received;
    }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    // Whether the listener still holds the connection after the events so far were handled.
    bool stillOpen()
    {
        // The first wait runs the event loop, so a close or reply that is on its way can arrive.
        // Unread bytes count as not open, so a reply sent too early fails the check too.
        QTest::qWait(50);
        m_socket.waitForReadyRead(20);
        return m_socket.state() == QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_connected = false;
};

// One callback's arguments. For an event the reply is null; for a permission the shared pointer
// kept here is what holds the client's request open.
struct Received
{
    json payload;
    std::optional<QString> app;
    Agent agent;
    std::shared_ptr<ReplyOnce> reply;
    bool onMainThread;
};

} // namespace

class ClaudeListenerTest : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    // Declared after the clock it uses, so it would also be destroyed before it.
    std::unique_ptr<ClaudeListener> m_listener;
    QList<Received> m_events;
    QList<Received> m_permissions;
    std::optional<LogCapture> m_capture; // made per test: QTest installs its own handler first

    void startListener(ClaudeListener::Options options = {}, bool withPermission = true)
    {
        // Port 0 lets the system pick a free one. This and the proof replace whatever the caller
        // put in the options, so tests pass 0 and {} in those places.
        options.port = 0;
        options.proof = kProof;
        m_listener = std::make_unique<ClaudeListener>(kToken, options, m_clock);
        m_listener->setOnEvent([this](const json& payload, const std::optional<QString>& app, Agent agent) {
            // The thread is noted inside the callback, since by the time a test looks at the entry
            // it is on the main thread anyway.
            m_events.append({payload, app, agent, nullptr, QThread::currentThread() == qApp->thread()});
        });
        // Without this handler the listener has nobody to ask, a case that one test checks.
        if (withPermission) {
            m_listener->setOnPermission([this](const json& payload, const std::optional<QString>& app,
                                               Agent agent, std::shared_ptr<ReplyOnce> reply) {
                m_permissions.append(
                    {payload, app, agent, reply, QThread::currentThread() == qApp->thread()});
            });
        }
        QVERIFY(m_listener->start());
        QVERIFY(m_listener->port() != 0);
    }

    // The hook script's curl call under /bin/sh, with the payload on its standard input.
    void startHookCall(QProcess& process, const QString& call, const QByteArray& payload,
                       const QString& agent, const QString& app, const QString& event = {})
    {
        // The header file is written for both forms of the call, though just the file form reads
        // it.
        const QString header = QDir::homePath() + QStringLiteral("/.kestrum/token.header");
        QDir().mkpath(QFileInfo(header).path());
        QFile file(header);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("X-Kestrum-Token: " + kToken.toLatin1() + "\n");
        // Closed before curl starts, as bytes still in the buffer would be missing from the file
        // that curl reads.
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The argument form of the call has no noproxy option, so a proxy in the tester's
        // environment would take the request meant for the listener.
        for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            env.remove(QString::fromLatin1(proxy));
        env.insert(QStringLiteral("TOKEN"), kToken);
        env.insert(QStringLiteral("TOKEN_HEADER"), header);
        // The scripts append to this: an event goes to /claude?agent=..., a permission to
        // /claude/permission?agent=...
        env.insert(QStringLiteral("URL"),
                   QStringLiteral("http://127.0.0.1:%1/claude").arg(m_listener->port()));
        env.insert(QStringLiteral("AGENT"), agent);
        env.insert(QStringLiteral("APP"), app);
        env.insert(QStringLiteral("EVENT"), event);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), call});
        QVERIFY(process.waitForStarted());
        process.write(payload);
        // curl reads its body up to the end of the input before it sends anything, so without this
        // it would wait until its time limit.
        process.closeWriteChannel();
    }

private Q_SLOTS:
    void init()
    {
        m_events.clear();
        m_permissions.clear();
        m_capture.emplace();
    }

    // Runs after a failed check too. The listener goes first, so that no callback can come later
    // and anything it logs while closing still reaches the capture.
    void cleanup()
    {
        m_listener.reset();
        m_capture.reset();
    }

    void curlEventPost_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("event");
        QTest::addColumn<json>("expected");
        const QByteArray claude = R"({"session_id":"s1","hook_event_name":"PreToolUse","tool_name":"Bash"})";
        for (const auto& [form, token] :
             {std::pair{"argument", kTokenArgument}, std::pair{"file", kTokenFile}}) {
            QTest::addRow("claude, token as %s", form) << token << claude << "claude"
                                                       << "" << json::parse(claude.toStdString());
            // The body names no event, so the query's one is added as hook_event_name and the
            // handler finds it where Claude's own payloads have it.
            QTest::addRow("event from the query, token as %s", form)
                << token << QByteArray(R"({"conversation_id":"c1"})") << "cursor"
                << "stop" << json{{"conversation_id", "c1"}, {"hook_event_name", "stop"}};
        }
        // The query says Stop and the body PreToolUse; the payload must arrive unchanged.
        QTest::newRow("the body's event wins over the query's")
            << kTokenArgument << claude << "codex"
            << "Stop" << json::parse(claude.toStdString());
        // The query carries an empty event here. No hook_event_name may be added for it, not even
        // an empty one.
        QTest::newRow("no event anywhere")
            << kTokenArgument << QByteArray(R"({"session_id":"s"})") << "antigravity"
            << "" << json{{"session_id", "s"}};
    }

    void curlEventPost()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, payload);
        QFETCH(QString, agent);
        QFETCH(QString, event);
        QFETCH(json, expected);
        startListener();
        QProcess curl;
        startHookCall(curl, kEventCall.arg(token), payload, agent, kNoProcess, event);
        QVERIFY(curl.waitForFinished(10000));
        // waitForFinished() does not run the main event loop, so the callback may still be pending
        // when curl has ended.
        QTRY_COMPARE(m_events.size(), 1);
        QCOMPARE(text(m_events[0].payload), text(expected));
        QCOMPARE(m_events[0].app, std::optional<QString>(kNoProcess));
        QCOMPARE(m_events[0].agent, *Agents::fromRaw(agent));
        QVERIFY(m_events[0].onMainThread);
        QVERIFY(m_permissions.isEmpty());
        QVERIFY(m_capture->linesStartingWith(kRejected).isEmpty());
    }

    void curlPermissionRequest_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("token as argument") << kTokenArgument;
        QTest::newRow("token from a file") << kTokenFile;
    }

    // The decision goes back as the reply body and the script prints it for the agent.
    void curlPermissionRequest()
    {
        QFETCH(QString, token);
        startListener();
        QProcess curl;
        const QByteArray payload =
            R"({"session_id":"s1","hook_event_name":"PermissionRequest","tool_name":"Bash"})";
        startHookCall(curl, kPermissionCall.arg(token), payload, QStringLiteral("codex"), QString());
        // curl is still running at this point, waiting for the answer.
        QTRY_COMPARE(m_permissions.size(), 1);
        QCOMPARE(text(m_permissions[0].payload), text(json::parse(payload.toStdString())));
        QCOMPARE(m_permissions[0].app, std::nullopt); // an empty app is none
        QCOMPARE(m_permissions[0].agent, Agent::codex);
        QVERIFY(m_permissions[0].onMainThread);
        QVERIFY(m_events.isEmpty());

        const QByteArray decision =
            R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})";
        // Stays unset until the callback reports, which tells "not reported yet" from "not
        // delivered".
        std::optional<bool> delivered;
        QVERIFY(m_permissions[0].reply->fire(decision, [&](bool ok) { delivered = ok; }));
        // This blocks the main thread without running its events, so the reply has to go out
        // without the main thread's help.
        QVERIFY(curl.waitForFinished(10000));
        QCOMPARE(curl.readAllStandardOutput(), decision);
        QTRY_COMPARE(delivered, std::optional<bool>(true));
        // fire() returns whether this call was the one that answered; a second answer is turned
        // down.
        QVERIFY(!m_permissions[0].reply->fire(QByteArray("{}")));
    }

    void eventReplyIsTheExact204()
    {
        startListener();
        RawClient client(m_listener->port());
        QVERIFY(client.connected());
        client.send(request("/claude?agent=claude", R"({"session_id":"s"})"));
        const QByteArray reply = client.readToClose();
        QCOMPARE(reply, kNoContent);
        // Refusals take 25 + 19 + 2 = 46 bytes. The proof line adds 17 for its name and separator,
        // 64 digits and 2 for the line end, which is 83.
        QCOMPARE(reply.size(), 46 + 83);
        QVERIFY(client.closed());
        QTRY_COMPARE(m_events.size(), 1);
    }

    void replyHandle_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::addColumn<QByteArray>("expected");
        // Each é takes two bytes and ✓ three, so 15 + 2 + 2 = 19. A length counted in characters
        // would cut the last four bytes off.
        const QByteArray accented =
            QString::fromUtf8(R"({"m":"dénié ✓"})").toUtf8(); // 15 characters, 19 bytes
        QTest::newRow("decision")
            << std::optional<QByteArray>(accented)
            << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 19\r\n"
               "X-Kestrum-Proof: " +
                   kProof.toLatin1() + "\r\nConnection: close\r\n\r\n" + accented;
        QTest::newRow("nothing to say") << std::optional<QByteArray>() << kNoContent;
        // An empty body is still an answer: 200 with length 0, while no body at all gives the 204.
        QTest::newRow("empty decision") << std::optional<QByteArray>(QByteArray(""))
                                        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                                      "Content-Length: 0\r\nX-Kestrum-Proof: " +
                                                      kProof.toLatin1() + "\r\nConnection: close\r\n\r\n");
    }

    void replyHandle()
    {
        QFETCH(std::optional<QByteArray>, body);
        QFETCH(QByteArray, expected);
        startListener();
        RawClient client(m_listener->port());
        client.send(request("/claude/permission?agent=claude&app=x", R"({"session_id":"s"})"));
        QTRY_COMPARE(m_permissions.size(), 1);
        QVERIFY(client.stillOpen()); // held until the handle is used
        QVERIFY(m_permissions[0].reply->fire(body));
        // The later calls return false and must leave no trace in the bytes compared below.
        QVERIFY(!m_permissions[0].reply->fire(QByteArray("second")));
        QVERIFY(!m_permissions[0].reply->fire());
        QCOMPARE(client.readToClose(), expected);
        QVERIFY(client.closed());
    }

    void rejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray body = R"({"session_id":"s"})";
        // The body is valid and its length is right, so the absent token is the one reason to
        // refuse.
        QTest::newRow("no token") << QByteArray("POST /claude HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
        QTest::newRow("token in another letter case")
            << QByteArray("POST /claude HTTP/1.1\r\nX-Kestrum-Token: " + kToken.toLower().toLatin1() +
                          "\r\nContent-Length: 2\r\n\r\n{}");
        QTest::newRow("origin") << request("/claude", body, "Origin: http://localhost\r\n");
        // Header names match in any letter case, and the header's presence counts even when its
        // value is empty.
        QTest::newRow("empty origin") << request("/claude", body, "oRiGiN:\r\n");
        QTest::newRow("GET") << request("/claude", body).replace("POST", "GET");
        QTest::newRow("lower-case post") << request("/claude", body).replace("POST", "post");
        QTest::newRow("unknown agent") << request("/claude?agent=gemini", body);
        QTest::newRow("agent in capitals") << request("/claude?agent=Claude", body);
        // An agent that is given but empty is refused, whereas readDeadline() sends a permission
        // request with no agent parameter at all and it is accepted.
        QTest::newRow("empty agent") << request("/claude?agent=", body);
        QTest::newRow("JSON array") << request("/claude", R"([{"session_id":"s"}])");
        QTest::newRow("JSON string") << request("/claude", R"("s")");
        QTest::newRow("not JSON") << request("/claude", "{session_id: s}");
        // Without a length the body counts as empty, and an empty body is not a JSON object.
        QTest::newRow("no length, so no body") << QByteArray(
            "POST /claude HTTP/1.1\r\nX-Kestrum-Token: " + kToken.toLatin1() + "\r\n\r\n" + body);
        QTest::newRow("negative length")
            << request("/claude", body).replace("Content-Length: 18", "Content-Length: -18");
        // The body is 18 bytes long; at 17 the closing brace is lost and the rest does not parse.
        QTest::newRow("body cut to its length")
            << request("/claude", body).replace("Content-Length: 18", "Content-Length: 17");
        QTest::newRow("permission, untrusted") << request("/claude/permission", body, "Origin: x\r\n");
    }

    void rejected()
    {
        QFETCH(QByteArray, bytes);
        startListener();
        RawClient client(m_listener->port());
        client.send(bytes);
        QCOMPARE(client.readToClose(), kRefused); // no proof for whoever asks
        QTRY_COMPARE(m_capture->linesStartingWith(kRejected).size(), 1);
        // Gives a callback that should not come the time to arrive before the lists are checked.
        QTest::qWait(20);
        QVERIFY(m_events.isEmpty());
        QVERIFY(m_permissions.isEmpty());
    }

    // Requests that never complete are closed without a word.
    void incomplete_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("finishSending");
        // 31 chunks of 65,536 bytes are 2,031,616; 30 would be 1,966,080 and stay below the limit.
        // The client keeps its side open, so the listener must be the one to end it.
        QTest::newRow("more than 2,000,000 bytes without a head")
            << QList<QByteArray>(31, QByteArray(65536, 'a')) << false;
        QTest::newRow("a length past 2,000,000")
            << QList<QByteArray>{request("/claude", QByteArray(2000001, 'b'))} << false;
        QTest::newRow("client stops sending mid-head")
            << QList<QByteArray>{"POST /claude HTTP/1.1\r\nX-Kes"} << true;
        // The head announces 18 bytes and 15 arrive.
        QTest::newRow("client stops sending mid-body")
            << QList<QByteArray>{request("/claude", R"({"session_id":"s"})").chopped(3)} << true;
    }

    void incomplete()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, finishSending);
        startListener();
        RawClient client(m_listener->port());
        for (const QByteArray& chunk : chunks)
            client.send(chunk);
        // Otherwise these two requests would just stay open as slow ones, since the test's clock
        // stands still.
        if (finishSending)
            client.finishSending();
        // Not even the bare 204 of a refusal is sent, and the log gets no rejected line either.
        QCOMPARE(client.readToClose(), QByteArray());
        QVERIFY(client.closed());
        QTRY_COMPARE(m_listener->openConnections(), 0);
        QVERIFY(m_capture->linesStartingWith(kRejected).isEmpty());
        QVERIFY(m_events.isEmpty());
    }

    void permissionWithoutHandlerIsAnsweredAtOnce()
    {
        startListener({}, false);
        RawClient client(m_listener->port());
        client.send(request("/claude/permission?agent=claude", R"({"session_id":"s"})"));
        // The reply carries the proof: the request was trusted, there was just no one to decide.
        QCOMPARE(client.readToClose(), kNoContent);
    }

    // A request still incomplete after the read deadline is closed; one that finishes within it,
    // and a held request however long it waits, are not.
    void readDeadline()
    {
        // The values are the port, the read deadline, the number of connections allowed and the
        // proof.
        startListener({0, 10s, 8, {}});
        const QByteArray whole = request("/claude?agent=codex", R"({"session_id":"slow"})");
        RawClient slow(m_listener->port());
        // The first 20 bytes are "POST /claude?agent=c", so even the request line is incomplete.
        slow.send(whole.left(20));
        RawClient stuck(m_listener->port());
        stuck.send(whole.left(20));
        RawClient held(m_listener->port());
        held.send(request("/claude/permission", R"({"session_id":"h"})"));
        QTRY_COMPARE(m_permissions.size(), 1);
        // All three must be accepted before the clock moves, or a late one would start its
        // deadline from the later time.
        QTRY_COMPARE(m_listener->openConnections(), 3);

        // Exactly ten seconds is still within the deadline: the slow request may finish, and the
        // stuck one stays open until the extra second below makes it eleven.
        m_clock.advance(10s);
        slow.send(whole.mid(20));
        QCOMPARE(slow.readToClose(), kNoContent);
        QTRY_COMPARE(m_events.size(), 1);
        QVERIFY(stuck.stillOpen());

        m_clock.advance(1s);
        QCOMPARE(stuck.readToClose(), QByteArray());
        QVERIFY(stuck.closed());

        // The held request was read completely long ago, so the read deadline no longer applies to
        // it.
        m_clock.advance(120s);
        QVERIFY(held.stillOpen());
        QVERIFY(m_permissions[0].reply->fire(QByteArray("{}")));
        QVERIFY(held.readToClose().startsWith("HTTP/1.1 200 OK\r\n"));
        QTRY_COMPARE(m_listener->openConnections(), 0);
    }

    // Slow clients cannot crowd out hook calls: the oldest one still reading gives way.
    void connectionBound()
    {
        // Three places in all, which the idle clients below fill.
        startListener({0, 10s, 3, {}});
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < 3; ++i) {
            idle.push_back(std::make_unique<RawClient>(m_listener->port()));
            idle.back()->send("POST /claude HTTP/1.1\r\n");
            // Waiting after each client fixes their order of age: idle[0] is the oldest.
            QTRY_COMPARE(m_listener->openConnections(), i + 1);
        }
        QProcess curl;
        startHookCall(curl, kEventCall.arg(kTokenArgument), R"({"session_id":"s"})", QStringLiteral("claude"),
                      QString());
        QVERIFY(curl.waitForFinished(10000));
        QTRY_COMPARE(m_events.size(), 1);
        QCOMPARE(idle[0]->readToClose(), QByteArray());
        QVERIFY(idle[1]->stillOpen());
        QVERIFY(idle[2]->stillOpen());
        // Three idle clients and curl would make four, so idle[0] had to go; with curl answered as
        // well, two remain.
        QTRY_COMPARE(m_listener->openConnections(), 2);

        // Held requests keep their places; with every place held, a newcomer is turned away.
        std::vector<std::unique_ptr<RawClient>> held;
        // The first held request takes the free place, the second pushes out idle[1] and the third
        // idle[2]. Waiting for each one also makes m_permissions[i] belong to held[i].
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<RawClient>(m_listener->port()));
            held.back()->send(
                request("/claude/permission", "{\"session_id\":\"h" + QByteArray::number(i) + "\"}"));
            QTRY_COMPARE(m_permissions.size(), i + 1);
        }
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(idle[i]->readToClose(), QByteArray());
            QVERIFY(idle[i]->closed());
        }
        // All three places are held and none is still being read, so nobody can give way. The
        // newcomer is closed without a reply, and the event count at the end stays at 1.
        RawClient late(m_listener->port());
        late.send(request("/claude", R"({"session_id":"late"})"));
        QCOMPARE(late.readToClose(), QByteArray());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(held[i]->stillOpen());
            m_permissions[i].reply->fire();
            QCOMPARE(held[i]->readToClose(), kNoContent);
        }
        QCOMPARE(m_events.size(), 1);
    }

    void clientGone_data()
    {
        QTest::addColumn<bool>("curl"); // else a raw socket that closes
        QTest::newRow("curl killed, as when the agent is interrupted") << true;
        QTest::newRow("socket closed") << false;
    }

    // A held request whose client has left says so, and a late answer reports that it went nowhere.
    void clientGone()
    {
        QFETCH(bool, curl);
        startListener();
        QProcess process;
        std::unique_ptr<RawClient> client;
        const QByteArray body = R"({"session_id":"s"})";
        if (curl) {
            // exec: the hook call is the process the agent kills
            startHookCall(process, QStringLiteral("exec ") + kPermissionCall.arg(kTokenArgument), body,
                          QStringLiteral("claude"), QString());
        } else {
            client = std::make_unique<RawClient>(m_listener->port());
            client->send(request("/claude/permission", body));
        }
        QTRY_COMPARE(m_permissions.size(), 1);
        // A second reference, so the handle can be used independently of the list.
        const std::shared_ptr<ReplyOnce> reply = m_permissions[0].reply;
        int goneCalls = 0;
        bool goneOnMain = false;
        reply->onClientGone([&] {
            ++goneCalls;
            goneOnMain = QThread::currentThread() == qApp->thread();
        });
        QVERIFY(!reply->clientGone());

        if (curl) {
            process.kill();
            QVERIFY(process.waitForFinished(5000));
        } else {
            client->close();
        }
        QTRY_COMPARE(goneCalls, 1);
        QVERIFY(goneOnMain);
        QVERIFY(reply->clientGone());
        QTRY_COMPARE(m_listener->openConnections(), 0);

        std::optional<bool> delivered;
        // Returns true because it is the handle's first answer, even though nobody is there to
        // read it. The callback is what reports the failed delivery.
        QVERIFY(reply->fire(QByteArray("{}"), [&](bool ok) { delivered = ok; }));
        QTRY_COMPARE(delivered, std::optional<bool>(false));
        QCOMPARE(goneCalls, 1);
    }

    void goneIsToldToALateSubscriber()
    {
        startListener();
        RawClient client(m_listener->port());
        client.send(request("/claude/permission", R"({"session_id":"s"})"));
        QTRY_COMPARE(m_permissions.size(), 1);
        client.close();
        QTRY_VERIFY(m_permissions[0].reply->clientGone());
        int calls = 0;
        m_permissions[0].reply->onClientGone([&] { ++calls; });
        // Checked without running the event loop: subscribing after the client has gone must call
        // back at once, inside onClientGone().
        QCOMPARE(calls, 1);
        QTest::qWait(20); // the listener's own report comes after and must not repeat it
        QCOMPARE(calls, 1);
    }

    void droppedHandleLetsTheClientGo()
    {
        startListener();
        RawClient client(m_listener->port());
        client.send(request("/claude/permission", R"({"session_id":"s"})"));
        QTRY_COMPARE(m_permissions.size(), 1);
        m_permissions.clear(); // the last reference to the handle
        // Dropping the handle unanswered gives the same reply as fire() without a body, so the
        // client is not left waiting.
        QCOMPARE(client.readToClose(), kNoContent);
    }

    void failureToStartIsLogged()
    {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        // Made directly rather than through startListener(), which would replace the occupied port
        // with 0.
        ClaudeListener listener(kToken, {taken.serverPort(), 10s, 64, {}}, m_clock);
        QVERIFY(!listener.start());
        QVERIFY(!listener.isListening());
        QCOMPARE(
            m_capture->linesStartingWith(QStringLiteral("KESTRUM claude listener failed to start")).size(),
            1);
    }

    // begin() leaves the opening to the listener's thread: asking for the port waits for it,
    // and settled() tells once it is done, whether the listener listens or not.
    void beginOpensThePortOnItsOwnThread_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("a free port") << false;
        QTest::newRow("a port another program holds") << true;
    }

    void beginOpensThePortOnItsOwnThread()
    {
        QFETCH(bool, taken);
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        ClaudeListener listener(kToken, {taken ? other.serverPort() : quint16(0), 10s, 64, kProof}, m_clock);
        std::vector<Agent> events;
        listener.setOnEvent(
            [&events](const json&, const std::optional<QString>&, Agent agent) { events.push_back(agent); });
        // Has to exist before begin(), since the signal may come as soon as the port is opened.
        QSignalSpy settled(&listener, &ClaudeListener::settled);
        listener.begin();
        // Asked straight after begin(), with no wait in between, so the answer must already be the
        // final one.
        QCOMPARE(listener.isListening(), !taken);
        QCOMPARE(listener.port() != 0, !taken);
        // The other server keeps its port throughout: a listener that found it taken reports 0,
        // and one that chose freely got a different number.
        QVERIFY(listener.port() != other.serverPort());
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(
            m_capture->linesStartingWith(QStringLiteral("KESTRUM claude listener failed to start")).size(),
            taken ? 1 : 0);
        if (taken)
            return;
        RawClient client(listener.port());
        client.send(request("/claude?agent=claude", R"({"session_id":"s"})"));
        QCOMPARE(client.readToClose(), kNoContent);
        QTRY_COMPARE(events.size(), size_t(1));
    }

    // Destroyed while the port is still being opened: it waits for that, and goes.
    void destroyedRightAfterBegin()
    {
        // Repeated because the destructor may meet the opening at a different stage each time.
        for (int i = 0; i < 20; ++i) {
            auto listener = std::make_unique<ClaudeListener>(
                kToken, ClaudeListener::Options{0, 10s, 64, kProof}, m_clock);
            listener->begin();
            listener.reset();
        }
        QCoreApplication::processEvents(); // nothing is left posted to a listener that is gone
    }

    // Bound to 127.0.0.1 alone, so nothing off this machine can reach it.
    void listensOnLoopbackOnly()
    {
        startListener();
        QFile sockets(QStringLiteral("/proc/net/tcp"));
        QVERIFY(sockets.open(QIODevice::ReadOnly));
        // The kernel's table gives ports as four capital hex digits, so 255 is written 00FF.
        const QByteArray port =
            ":" + QByteArray::number(m_listener->port(), 16).toUpper().rightJustified(4, '0');
        QStringList listening;
        for (const QByteArray& line : sockets.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // The fields used are the local address and the state, where 0A means listening. The
            // size check skips the empty piece after the last line end.
            if (fields.size() > 3 && fields[1].endsWith(port) && fields[3] == "0A")
                listening.append(QString::fromLatin1(fields[1]));
        }
        QCOMPARE(listening, QStringList{QString::fromLatin1("0100007F" + port)});
    }
};

KESTRUM_TEST_MAIN(ClaudeListenerTest)
#include "tst_claudelistener.moc"
