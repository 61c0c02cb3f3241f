/*
 * Feeds HTTP requests to HookRequestReader in chosen pieces and checks the state it ends in and,
 * once complete, the parsed HookRequest. Most cases are rows of one table, a list of chunks plus
 * an Expected value; one test function replays the chunks in order and compares field by field.
 * Small helpers build the request bytes around a shared token, so a row spells out little more
 * than what differs from a plain post. Two further tests cover bytes that arrive after completion
 * and an empty token.
 */
#include "TestMain.h"
#include "agents/HookRequest.h"

#include <optional>
#include <string>

namespace {

// The row with the token in another letter case relies on capital letters in here, because
// toLower() must yield a different value.
const std::string kToken = "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0";

// What the reader should say once every chunk of a case has arrived.
struct Expected
{
    // The defaults describe the answer to post("/claude"). Designated initializers must follow
    // this declaration order, and the first rows fill the fields by position, where swapping two
    // fields of one type would compile and shift the values silently.
    HookRequestReader::State state = HookRequestReader::State::complete;
    bool trusted = true;
    bool permission = false;
    std::string agent = "claude";
    // app and event are expected as nullopt both when the item is absent and when its value is
    // empty; agent keeps an empty value.
    std::optional<std::string> app = std::nullopt;
    std::optional<std::string> event = std::nullopt;
    std::string body = "{}";
};

// Each line in headers must bring its own CR LF. The last one appended here is then the blank line
// that ends the head; without it the head would stay unfinished.
QByteArray head(const QByteArray& requestLine, const QByteArray& headers)
{
    return requestLine + "\r\n" + headers + "\r\n";
}

// Built from kToken, and kTokenLine from this. Objects in one source file are initialized in the
// order of their definition, so the three must keep theirs.
const QByteArray kTokenBytes = QByteArray::fromStdString(kToken);
const QByteArray kTokenLine = "X-Kestrum-Token: " + kTokenBytes + "\r\n";

// A trusted event post with the given target and a two-byte body.
QByteArray post(const QByteArray& target, const QByteArray& extraHeaders = {})
{
    // The extra headers come after the token and length lines, so they cannot hide either of them.
    return head("POST " + target + " HTTP/1.1", kTokenLine + "Content-Length: 2\r\n" + extraHeaders) + "{}";
}

} // namespace

// QTest hands table values over as QVariant, so these types must be declared, at global scope,
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(HookRequestReader::State)

class HookRequestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsChunkSequences_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<Expected>("expected");
        using State = HookRequestReader::State;
        const QByteArray bare = "POST /claude HTTP/1.1";

        QTest::newRow("the hook script's event post")
            << QList<QByteArray>{head("POST /claude?agent=codex&app=org.gnome.Terminal&event=Stop HTTP/1.1",
                                      "Host: 127.0.0.1:47821\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n" +
                                          kTokenLine +
                                          "Content-Length: 16\r\nContent-Type: "
                                          "application/x-www-form-urlencoded\r\n") +
                                 "{\"session_id\":1}"}
            << Expected{State::complete,     true, false, "codex", "org.gnome.Terminal", "Stop",
                        "{\"session_id\":1}"};
        QTest::newRow("the hook script's permission request")
            << QList<QByteArray>{post("/claude/permission?agent=claude&app=")}
            << Expected{State::complete, true, true, "claude", {}, {}, "{}"};
        // The blank line has to be found across chunk borders: chunk one ends after the CR of the
        // length line, chunk two brings LF CR, chunk three LF and the first body byte, chunk four
        // the second. Until that fourth one the state must be reading.
        QTest::newRow("split inside CR LF CR LF")
            << QList<QByteArray>{bare + "\r\n" + kTokenLine + "Content-Length: 2\r", "\n\r", "\n{", "}"}
            << Expected{};
        // The lambda runs on the spot and returns a list with one entry per byte; each byte but
        // the last must leave the reader waiting.
        QTest::newRow("one byte at a time") << [] {
            QList<QByteArray> bytes;
            for (const char c : post("/claude"))
                bytes.append(QByteArray(1, c));
            return bytes;
        }() << Expected{};

        // Content-Length: anything that is not a usable non-negative number counts as 0.
        QTest::newRow("length missing")
            << QList<QByteArray>{head(bare, kTokenLine) + "{}"} << Expected{.body = ""};
        // With a length of 0 the request is complete at the blank line, so the "{}" that was sent
        // does not become its body.
        QTest::newRow("length empty")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length:\r\n") + "{}"}
            << Expected{.body = ""};
        QTest::newRow("length negative")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length: -5\r\n") + "{}"}
            << Expected{.body = ""};
        QTest::newRow("length not a number")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length: 2x\r\n") + "{}"}
            << Expected{.body = ""};
        // Twenty digits exceed the largest unsigned 64-bit value, about 1.8e19. The number must
        // count as unusable and not wrap around to some other length.
        QTest::newRow("length past 64 bits")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length: 99999999999999999999\r\n") + "{}"}
            << Expected{.body = ""};
        // A leading plus is accepted. "hel" brings 3 of the 5 bytes, so the reader must wait for
        // "lo".
        QTest::newRow("length +5 waits for five bytes")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length: +5\r\n") + "hel", "lo"}
            << Expected{.body = "hello"};
        QTest::newRow("length between tabs and spaces")
            << QList<QByteArray>{head(bare, kTokenLine + "content-length: \t 2\t \r\n") + "{}"} << Expected{};
        QTest::newRow("body longer than announced")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length: 2\r\n") + "{}{\"more\":1}"}
            << Expected{};
        QTest::newRow("body in another chunk than the head")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length: 2\r\n"), "{}"} << Expected{};

        // Header names match in any letter case; the token's value must match exactly.
        QTest::newRow("header names in any case")
            << QList<QByteArray>{head(bare, "x-KESTRUM-token: " + kTokenBytes + "\r\nCONTENT-LENGTH: 2\r\n") +
                                 "{}"}
            << Expected{};
        QTest::newRow("token trimmed of blanks")
            << QList<QByteArray>{head(bare,
                                      "X-Kestrum-Token:\t " + kTokenBytes + "  \r\nContent-Length: 2\r\n") +
                                 "{}"}
            << Expected{};
        // A wrong or missing token does not stop the parsing: the state is still complete and the
        // other fields are filled as usual, with just trusted turned false.
        QTest::newRow("token in another letter case")
            << QList<QByteArray>{head(bare, "X-Kestrum-Token: " + kTokenBytes.toLower() +
                                                "\r\nContent-Length: 2\r\n") +
                                 "{}"}
            << Expected{.trusted = false};
        QTest::newRow("token missing")
            << QList<QByteArray>{head(bare, "Content-Length: 2\r\n") + "{}"} << Expected{.trusted = false};
        QTest::newRow("token one byte short")
            << QList<QByteArray>{head(bare, "X-Kestrum-Token: " + kTokenBytes.chopped(1) +
                                                "\r\nContent-Length: 2\r\n") +
                                 "{}"}
            << Expected{.trusted = false};
        // The first token header decides, although the second would match.
        QTest::newRow("token twice, the first is wrong")
            << QList<QByteArray>{head(bare,
                                      "X-Kestrum-Token: nope\r\n" + kTokenLine + "Content-Length: 2\r\n") +
                                 "{}"}
            << Expected{.trusted = false};

        // A browser's request carries an origin: never trusted, even with the right token.
        QTest::newRow("origin") << QList<QByteArray>{post("/claude", "Origin: http://127.0.0.1\r\n")}
                                << Expected{.trusted = false};
        // The header's presence is enough, whatever its value: "null" here and nothing at all in
        // the next row both end the trust.
        QTest::newRow("origin in capitals")
            << QList<QByteArray>{post("/claude", "ORIGIN: null\r\n")} << Expected{.trusted = false};
        QTest::newRow("origin empty")
            << QList<QByteArray>{post("/claude", "origin:\r\n")} << Expected{.trusted = false};
        QTest::newRow("a header that merely ends in origin")
            << QList<QByteArray>{post("/claude", "X-Origin: a\r\n")} << Expected{};

        // The method and path are compared exactly.
        QTest::newRow("GET")
            << QList<QByteArray>{head("GET /claude HTTP/1.1", kTokenLine + "Content-Length: 2\r\n") + "{}"}
            << Expected{.trusted = false};
        QTest::newRow("lower-case post")
            << QList<QByteArray>{head("post /claude HTTP/1.1", kTokenLine + "Content-Length: 2\r\n") + "{}"}
            << Expected{.trusted = false};
        QTest::newRow("path in capitals") << QList<QByteArray>{post("/Claude")} << Expected{.trusted = false};
        // Unlike "/Claude" above, this request is still expected to be trusted, by the default in
        // Expected; it just does not count as a permission request.
        QTest::newRow("permission path in capitals")
            << QList<QByteArray>{post("/claude/Permission")} << Expected{.permission = false};

        // Query items: the first of each name counts; agent defaults to claude only when absent.
        QTest::newRow("no agent item") << QList<QByteArray>{post("/claude?app=a")} << Expected{.app = "a"};
        // An item without an equals sign is treated as absent, so the default agent applies, while
        // "agent=" in the next row keeps its empty value.
        QTest::newRow("agent without equals sign")
            << QList<QByteArray>{post("/claude?agent&app=a")} << Expected{.app = "a"};
        QTest::newRow("agent empty") << QList<QByteArray>{post("/claude?agent=")} << Expected{.agent = ""};
        QTest::newRow("agent of another letter case")
            << QList<QByteArray>{post("/claude?agent=Codex")} << Expected{.agent = "Codex"};
        QTest::newRow("each agent") << QList<QByteArray>{post("/claude?agent=antigravity&agent=cursor")}
                                    << Expected{.agent = "antigravity"};
        QTest::newRow("two app items")
            << QList<QByteArray>{post("/claude?app=first&app=second")} << Expected{.app = "first"};
        // The first app item decides even though it is empty, and an empty value reads as no app;
        // "second" does not take its place.
        QTest::newRow("empty app, then another")
            << QList<QByteArray>{post("/claude?app=&app=second")} << Expected{};
        // Names are decoded as well as values: ag%65nt is agent, %2E a dot, %20 a space, and %3D
        // an equals sign inside the value. A plus stays a plus, unlike in form data.
        QTest::newRow("percent-encoded values")
            << QList<QByteArray>{post(
                   "/claude?ag%65nt=cursor&app=org%2Egnome%20Term+x&event=before%3DSubmit")}
            << Expected{.agent = "cursor", .app = "org.gnome Term+x", .event = "before=Submit"};
        QTest::newRow("event empty") << QList<QByteArray>{post("/claude?agent=cursor&event=")}
                                     << Expected{.agent = "cursor"};
        // %zz is no valid escape and spoils the whole target: agent=cursor before it is lost too,
        // so agent falls back to claude. The request remains trusted.
        QTest::newRow("target that does not parse")
            << QList<QByteArray>{post("/claude?agent=cursor&app=%zz")} << Expected{};
        QTest::newRow("target with a fragment")
            << QList<QByteArray>{post("/claude?app=a#app=b")} << Expected{.app = "a"};
        QTest::newRow("request line without a target")
            << QList<QByteArray>{head("POST", kTokenLine + "Content-Length: 2\r\n") + "{}"}
            << Expected{.trusted = false};

        // More than 2,000,000 bytes that never make a request: the connection is given up.
        QList<QByteArray> flood(31, QByteArray(HookRequestReader::maxChunk, 'a'));
        // 2,031,616 / 31 makes maxChunk 65,536. Thirty chunks are 1,966,080 bytes and must still
        // read; the thirty-first crosses the limit.
        QTest::newRow("2,031,616 bytes without a head") << flood << Expected{.state = State::overflow};
        QList<QByteArray> promise{head(bare, kTokenLine + "Content-Length: 3000000\r\n")};
        promise.append(flood);
        // The announced 3,000,000 bytes alone do not end the reading. The head and thirty chunks
        // must still be accepted, and overflow comes when the received bytes pass the limit.
        QTest::newRow("announced length past the limit") << promise << Expected{.state = State::overflow};
        // 1,999,998 + 4 = 2,000,002 bytes: overflow wins over a head that the same chunk
        // completes.
        QTest::newRow("head completed only by the chunk that crosses the limit")
            << QList<QByteArray>{QByteArray(1999998, 'x'), "\r\n\r\n"} << Expected{.state = State::overflow};
        // The head is 133 bytes long, so the request has 1,999,833 in all. Its second chunk is far
        // longer than maxChunk, and append() must take it whole.
        QTest::newRow("whole request just within the limit")
            << QList<QByteArray>{head(bare, kTokenLine + "Content-Length: 1999700\r\n"),
                                 QByteArray(1999700, 'x')}
            << Expected{.body = std::string(1999700, 'x')};
        QList<QByteArray> justUnder(30, QByteArray(HookRequestReader::maxChunk, 'a'));
        // 30 * 65,536 = 1,966,080 leaves 33,920 bytes for this chunk. The sum is exactly the
        // limit, which is still allowed.
        justUnder.append(QByteArray(2000000 - 30 * HookRequestReader::maxChunk, 'a'));
        QTest::newRow("exactly 2,000,000 bytes still reads")
            << justUnder << Expected{.state = State::reading};
    }

    void readsChunkSequences()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(Expected, expected);

        HookRequestReader reader(kToken);
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            const auto state =
                reader.append(std::string_view(chunks[i].constData(), size_t(chunks[i].size())));
            // Finishing before the last chunk is a failure of its own. A limit that struck at the
            // fifth flood chunk, for example, would otherwise still end in the expected overflow.
            if (i + 1 < chunks.size() && state != HookRequestReader::State::reading)
                QFAIL(qPrintable(
                    QStringLiteral("finished early, at chunk %1 of %2").arg(i + 1).arg(chunks.size())));
        }
        QCOMPARE(reader.state(), expected.state);
        // Without a complete request there is nothing more to compare, so rows that end in reading
        // or overflow set just the state.
        if (expected.state != HookRequestReader::State::complete) {
            QVERIFY(!reader.request());
            return;
        }
        // The dereference relies on the checks above: QCOMPARE leaves the function on a mismatch,
        // so the state is complete here.
        const HookRequest& request = *reader.request();
        QCOMPARE(request.trusted, expected.trusted);
        QCOMPARE(request.permission, expected.permission);
        QCOMPARE(request.agent, expected.agent);
        QCOMPARE(request.app, expected.app);
        QCOMPARE(request.event, expected.event);
        QCOMPARE(request.body, expected.body);
    }

    // Once complete, later bytes change nothing (a client that keeps writing after its request).
    void completeRequestIgnoresLaterChunks()
    {
        HookRequestReader reader(kToken);
        const QByteArray request = post("/claude?agent=codex");
        reader.append(std::string_view(request.constData(), size_t(request.size())));
        // A copy taken before the second append, so that a change inside the reader would show in
        // the comparison.
        const HookRequest first = *reader.request();
        // This request has another agent, no token and no body, so reading it anew would change
        // several fields.
        QCOMPARE(reader.append("POST /claude?agent=cursor HTTP/1.1\r\n\r\n"),
                 HookRequestReader::State::complete);
        QCOMPARE(*reader.request(), first);
    }

    void emptyTokenTrustsNothing()
    {
        const QByteArray request =
            head("POST /claude HTTP/1.1", "X-Kestrum-Token:\r\nContent-Length: 2\r\n") + "{}";
        // The empty header value equals the empty token, so equality alone must not be enough for
        // trust. The request is still parsed.
        const auto parsed =
            HookRequest::parse(std::string_view(request.constData(), size_t(request.size())), "");
        QVERIFY(parsed);
        QVERIFY(!parsed->trusted);
    }
};

// A class with Q_OBJECT in a source file needs its moc output included there, after the class
// definition.
KESTRUM_TEST_MAIN(HookRequestTest)
#include "tst_hookrequest.moc"
