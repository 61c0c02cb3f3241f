/*
 * Checks how the closing words of an agent's turn get from a JSONL transcript or hook payload into
 * the line a toast shows. The transcript tests read fixtures or write lines to a temporary file,
 * then compare an optional ending: a reply, a question, or nothing. The pure text steps, first
 * line and summary, are tested on their own. The last tests post hook events to a store in a
 * harness, let pending work settle or move a manual clock, and look at the toasts and the feed.
 * Slots ending in _data supply the rows for the slot of the same name.
 */
#include "ClaudeStoreHarness.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "agents/FinishSummary.h"
#include "agents/Transcripts.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using nlohmann::json;
using Ending = TranscriptEnding;

// QTest::addColumn and QFETCH carry values as Qt metatypes, so the non-Qt types used as columns
// are declared here, outside the anonymous namespace as the macro requires.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(std::optional<Ending>)
Q_DECLARE_METATYPE(Agent)

namespace {

// Returns the optional rather than a bare Ending: a data row checks that the streamed type is
// exactly the column's type, which is std::optional<Ending>.
std::optional<Ending> reply(const QString& text)
{
    return Ending{Ending::Kind::reply, text};
}

// Like reply(), but the expected text keeps its markdown, since questions are passed on
// unstripped.
std::optional<Ending> question(const QString& text)
{
    return Ending{Ending::Kind::question, text};
}

QByteArray assistant(const QString& text)
{
    // A braced list of string-keyed pairs becomes a JSON object, and the extra braces around the
    // text block make content an array of one block. dump() writes no line breaks and escapes
    // those in the text, so an entry stays one JSONL line even for text such as " \n ".
    json entry = {{"type", "assistant"},
                  {"message",
                   {{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", text.toStdString()}}}}}}};
    return QByteArray::fromStdString(entry.dump());
}

} // namespace

class TranscriptsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // QFINDTESTDATA gives an empty string when it finds no file, which is why fixtures() checks
    // the path before reading.
    QString fixture(const QString& name) const { return QFINDTESTDATA(QStringLiteral("fixtures/") + name); }

    // Writes the bytes to a new file in m_dir and returns its path, or an empty path if the write
    // failed.
    QString written(const QByteArray& bytes)
    {
        // Static, so the number keeps rising across rows and tests (t1.jsonl, t2.jsonl) and no row
        // reads or overwrites the transcript of an earlier one.
        static int count = 0;
        const QString path = m_dir.filePath(QStringLiteral("t%1.jsonl").arg(++count));
        return TestFiles::write(path, bytes) ? path : QString();
    }

private Q_SLOTS:
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("antigravity");
        QTest::addColumn<std::optional<Ending>>("ending");
        QTest::newRow("Claude Code") << "claude-code.jsonl" << false
                                     << reply(QStringLiteral("Done, see the docs"));
        // The bold marks and backticks stay in the expected text: a question is not reduced to
        // plain text as a reply is.
        QTest::newRow("Claude Code asking as it wraps up")
            << "claude-code-question.jsonl" << false
            << question(QStringLiteral("Should I also drop the **old** `Makefile`?"));
        QTest::newRow("Cursor") << "cursor.jsonl" << false
                                << reply(QStringLiteral("The header now stays at the top."));
        QTest::newRow("Antigravity") << "antigravity.jsonl" << true
                                     << reply(QStringLiteral(
                                            "Refactored the tokenizer; parsing is 3x faster."));
    }

    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(bool, antigravity);
        QFETCH(std::optional<Ending>, ending);
        const QString path = fixture(file);
        QVERIFY(!path.isEmpty());
        // Antigravity's entries have a different shape and their own reader; Cursor's transcript
        // goes through the same one as Claude Code's.
        QCOMPARE(antigravity ? Transcripts::antigravityLastWords(path) : Transcripts::lastWords(path),
                 ending);
    }

    void lastWords_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<std::optional<Ending>>("ending");
        const QByteArray prompt = R"({"type":"user","message":{"content":"go"}})";
        // A tool result is also an entry of type "user"; what sets it apart from a prompt is its
        // content, an array of tool_result blocks instead of a string.
        const QByteArray toolResult =
            R"({"type":"user","message":{"content":[{"type":"tool_result","content":"ok"}]}})";
        const QByteArray wrapUp =
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"x_wrap_up","input":{"ask":"Ship it?"}}]}})";
        const QByteArray emptyWrapUp =
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"mcp__x__wrap_up","input":{"ask":""}}]}})";
        QTest::newRow("the newest text of the turn")
            << QByteArrayList{prompt, assistant("first"), assistant("second")}
            << reply(QStringLiteral("second"));
        // The question is older than "All done.", so a reader going back from the end can't stop
        // at the first text it meets: it has to go on to the prompt in case the turn holds a
        // question.
        QTest::newRow("a wrap-up question wins")
            << QByteArrayList{prompt, wrapUp, toolResult, assistant("All done.")}
            << question(QStringLiteral("Ship it?"));
        QTest::newRow("an empty question is passed over")
            << QByteArrayList{prompt, assistant("Used the text."), emptyWrapUp}
            << reply(QStringLiteral("Used the text."));
        QTest::newRow("tool results do not end the turn")
            << QByteArrayList{prompt, assistant("Before the tool."), toolResult}
            << reply(QStringLiteral("Before the tool."));
        // The prompt is the newest entry, so nothing has been said in this turn yet. Neither the
        // text nor the question of the turn before may leak into it.
        QTest::newRow("the prompt ends the turn")
            << QByteArrayList{wrapUp, assistant("old"), prompt} << std::optional<Ending>();
        QTest::newRow("a role in place of a type")
            << QByteArrayList{R"({"role":"assistant","message":{"content":[{"type":"text","text":"By role."}]}})"}
            << reply(QStringLiteral("By role."));
        // The role counts only when type is absent. Here type is present as a number, so the newer
        // entry is passed over in spite of its role, and "kept" is found.
        QTest::newRow("a type that is not a string is not a role")
            << QByteArrayList{assistant("kept"),
                              R"({"type":7,"role":"assistant","message":{"content":[{"type":"text","text":"no"}]}})"}
            << reply(QStringLiteral("kept"));
        // "**" is not blank, so it is taken as the reply and then stripped to nothing. The result
        // is an ending with empty text, not a missing ending; the summaries below treat the two
        // differently.
        QTest::newRow("a reply of marks only is an empty reply")
            << QByteArrayList{prompt, assistant("**")} << reply(QString());
        QTest::newRow("blank text is passed over")
            << QByteArrayList{prompt, assistant("real"), assistant(" \n ")} << reply(QStringLiteral("real"));
        // The bad byte has to go in after serialising, as text from a QString always comes out as
        // valid UTF-8. The "#" is swapped for 0xE9, which opens a multi-byte sequence that the
        // following space breaks off, and one U+FFFD is expected in its place.
        QTest::newRow("invalid UTF-8 is replaced")
            << QByteArrayList{assistant(QStringLiteral("caf# ok")).replace('#', '\xe9')}
            << reply(QStringLiteral("caf\uFFFD ok"));
        QTest::newRow("lines that are not objects")
            << QByteArrayList{assistant("kept"), "[1,2]", "not json", "\"text\"", ""}
            << reply(QStringLiteral("kept"));
        // One stray string among the blocks rules out the whole content, so even the well-formed
        // "x" is not used.
        QTest::newRow("content that mixes blocks and text")
            << QByteArrayList{R"({"type":"assistant","message":{"content":[{"type":"text","text":"x"},"y"]}})"}
            << std::optional<Ending>();
    }

    void lastWords()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(std::optional<Ending>, ending);
        // The file ends in a line break here, while antigravity() leaves its last line without
        // one, so both ways a transcript can end are read.
        QCOMPARE(Transcripts::lastWords(written(lines.join('\n') + '\n')), ending);
    }

    void antigravity_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<std::optional<Ending>>("ending");
        QTest::newRow("no response yet") << QByteArrayList{R"({"type":"PLANNER_RESPONSE","content":"old"})",
                                                           R"({"type":"USER_INPUT","content":"go"})"}
                                         << std::optional<Ending>();
        // In a raw string literal the \n\t stays a JSON escape and becomes whitespace only when
        // parsed. The newest response is then blank, and the one before it is used, without its
        // heading mark.
        QTest::newRow("a blank response gives way to an older one")
            << QByteArrayList{R"({"type":"USER_INPUT"})",
                              R"({"type":"PLANNER_RESPONSE","content":"# Older"})",
                              R"({"type":"PLANNER_RESPONSE","content":"\n\t"})"}
            << reply(QStringLiteral("Older"));
        QTest::newRow("content that is not text")
            << QByteArrayList{R"({"type":"PLANNER_RESPONSE","content":{"a":1}})"} << std::optional<Ending>();
    }

    void antigravity()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(std::optional<Ending>, ending);
        QCOMPARE(Transcripts::antigravityLastWords(written(lines.join('\n'))), ending);
    }

    // Of a 1,000,000-byte transcript only the last 400,000 bytes are read; the line cut at the
    // start of the tail is skipped.
    void onlyTheTail()
    {
        QByteArray bytes;
        QList<qsizetype> starts;
        for (int n = 0; bytes.size() < 1000000; ++n) {
            starts.append(bytes.size());
            QByteArray line = "{\"n\":" + QByteArray::number(n) + ",\"pad\":\"";
            // The 3 taken off leaves room for the closing quote, brace and line break, so lines
            // stay 97 bytes long however many digits n has.
            line += QByteArray(97 - line.size() - 3, 'x') + "\"}\n"; // 97 bytes a line
            bytes += line;
        }
        bytes.truncate(1000000);
        // Ends the cut line with a line break, so it is a complete line but broken JSON.
        bytes[bytes.size() - 1] = '\n';
        const QString path = written(bytes);
        QList<int> seen;
        // Entries arrive newest first, and returning true asks for the next older one. So
        // seen.first() is the newest entry and seen.last() the oldest.
        Transcripts::lastEntries(path, [&](const json& entry) {
            seen.append(entry.value("n", -1));
            return true;
        });
        const qsizetype cut = 1000000 - Transcripts::tailBytes;
        int firstWhole = 0;
        while (starts[firstWhole] < cut)
            ++firstWhole;
        QVERIFY(starts[firstWhole] > cut); // some line straddles the cut
        QCOMPARE(seen.last(), firstWhole);
        QVERIFY(seen.first() < int(starts.size()) - 1); // the truncated last line is not an object
        // The newest readable entry is 10308, so 10308 - 6186 + 1 = 4123 entries are expected; a
        // skipped or repeated line would change the count.
        QCOMPARE(seen.size(), seen.first() - firstWhole + 1);

        // A walk that stops at once sees only the newest entry.
        int visits = 0;
        // The first call raises visits to 1 and returns false; a second call would show as 2.
        Transcripts::lastEntries(path, [&](const json&) { return ++visits < 1; });
        QCOMPARE(visits, 1);
    }

    void notATranscript_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a named pipe") << "fifo";
        QTest::newRow("another user's file") << "foreign";
        QTest::newRow("empty path") << "empty";
    }

    // The path comes from a hook payload: only the user's own regular files are read, and
    // nothing there can make the reader wait.
    void notATranscript()
    {
        QFETCH(QString, kind);
        QString path = m_dir.filePath(kind);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a pipe for reading normally blocks until someone opens it for writing, and
            // nobody does here, so a reader that simply opened the path would hang the test.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == QLatin1String("foreign")) {
            // Changing a file's owner takes root, so for other users this row is skipped, its link
            // check included.
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another user");
            path = written(assistant("not yours"));
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        } else if (kind == QLatin1String("empty")) {
            path.clear();
        }
        QCOMPARE(Transcripts::lastWords(path), std::optional<Ending>());

        // A link to the user's own transcript is followed.
        const QString link = m_dir.filePath(QStringLiteral("link-") + kind);
        QVERIFY(QFile::link(written(assistant("mine")), link));
        QCOMPARE(Transcripts::lastWords(link), reply(QStringLiteral("mine")));
    }

    void firstLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        const QString combining = QStringLiteral("e\u0301");
        // The link target holds an opening bracket of its own; the target still ends at the first
        // closing one.
        QTest::newRow("marks and a link") << "## **Done**, [the docs](https://x.org/a(b)\nmore"
                                          << "Done, the docs";
        QTest::newRow("heading, bold, comma, link") << "# **Done**, [the docs](https://example.com)"
                                                    << "Done, the docs";
        QTest::newRow("first line of spaces") << "   \t \nSecond line"
                                              << "Second line";
        QTest::newRow("backticks") << "Ran `npm test` twice"
                                   << "Ran npm test twice";
        QTest::newRow("quote and bullet") << "> - * quoted"
                                          << "quoted";
        QTest::newRow("trailing marks") << "Finished -- *"
                                        << "Finished";
        QTest::newRow("only marks") << "**"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("an empty link target") << "see [here]()"
                                              << "see here";
        // Longer text is cut at 160 characters, with no ellipsis added.
        QTest::newRow("300 characters") << QString(300, QLatin1Char('a')) << QString(160, QLatin1Char('a'));
        // An "e" with a combining accent is two UTF-16 units but one character to the reader. 170
        // of them are cut to 160, which is 320 units; counting units would have kept 80.
        QTest::newRow("characters, not code units") << combining.repeated(170) << combining.repeated(160);
    }

    void firstLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(Transcripts::firstLine(text), line);
    }

    void summaries_data()
    {
        QTest::addColumn<std::optional<Ending>>("ending");
        QTest::addColumn<std::optional<QString>>("lastReply");
        QTest::addColumn<FinishSummary>("summary");
        const QString asks = QStringLiteral("Claude asks \u00B7 app");
        const QString finished = QStringLiteral("Claude finished \u00B7 app");
        const QString plain = QStringLiteral("Claude \u00B7 app");
        // The first field puts "Asks: " before the question, while the third holds the bare
        // question beside a title that already says that Claude asks.
        QTest::newRow("a question, markdown kept")
            << question(QStringLiteral("Drop **it**?")) << std::optional<QString>()
            << FinishSummary{QStringLiteral("Asks: Drop **it**?"), asks, QStringLiteral("Drop **it**?"),
                             true};
        QTest::newRow("a reply") << reply(QStringLiteral("All tests pass."))
                                 << std::optional<QString>(QStringLiteral("x"))
                                 << FinishSummary{QStringLiteral("All tests pass."), finished,
                                                  QStringLiteral("All tests pass."), true};
        // An ending with empty text still counts as the ending, so the last reply "x" is not used
        // in its place. The summary falls back to "Finished" under the plain title, with the last
        // field false.
        QTest::newRow("an empty reply is not made up for")
            << reply(QString()) << std::optional<QString>(QStringLiteral("x"))
            << FinishSummary{QStringLiteral("Finished"), plain, QStringLiteral("Finished"), false};
        // The last reply is used when there is no ending at all, and is cut to its first line
        // without marks.
        QTest::newRow("the session's last reply")
            << std::optional<Ending>() << std::optional<QString>(QStringLiteral("**Fixed** it\nand more"))
            << FinishSummary{QStringLiteral("Fixed it"), finished, QStringLiteral("Fixed it"), true};
        QTest::newRow("a blank last reply")
            << std::optional<Ending>() << std::optional<QString>(QStringLiteral(" "))
            << FinishSummary{QStringLiteral("Finished"), plain, QStringLiteral("Finished"), false};
        QTest::newRow("nothing at all")
            << std::optional<Ending>() << std::optional<QString>()
            << FinishSummary{QStringLiteral("Finished"), plain, QStringLiteral("Finished"), false};
    }

    void summaries()
    {
        QFETCH(std::optional<Ending>, ending);
        QFETCH(std::optional<QString>, lastReply);
        QFETCH(FinishSummary, summary);
        QCOMPARE(FinishSummary::make(ending, lastReply, QStringLiteral("Claude"), QStringLiteral("app")),
                 summary);
    }

    void summaryThroughTheStore_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<json>("stop");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("wide");
        const QString dot = QStringLiteral(" \u00B7 ");
        QTest::newRow("Claude Code transcript")
            << Agent::claude
            << json{{"transcript_path", fixture(QStringLiteral("claude-code.jsonl")).toStdString()}}
            << "Claude finished" + dot + "app"
            << "Done, see the docs" << true;
        // No transcript is given here: the text comes from the stop payload itself and is
        // shortened in the same way.
        QTest::newRow("Codex, its last message")
            << Agent::codex << json{{"last_assistant_message", "# Updated the lockfile\nand more"}}
            << "Codex finished" + dot + "app"
            << "Updated the lockfile" << true;
        QTest::newRow("Antigravity transcript")
            << Agent::antigravity
            << json{{"conversationId", "s1"},
                    {"transcriptPath", fixture(QStringLiteral("antigravity.jsonl")).toStdString()}}
            << "Antigravity finished" + dot + "app"
            << "Refactored the tokenizer; parsing is 3x faster." << true;
        QTest::newRow("missing transcript, nothing else")
            << Agent::claude << json{{"transcript_path", "/nonexistent/t.jsonl"}} << "Claude" + dot + "app"
            << "Finished" << false;
    }

    void summaryThroughTheStore()
    {
        QFETCH(Agent, agent);
        QFETCH(json, stop);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(bool, wide);
        ClaudeStoreHarness h;
        // Carries the id under both names, so one start event serves the three agents. The "app"
        // in the titles comes from this cwd, as the stop payloads have none.
        json start = {{"session_id", "s1"},
                      {"conversationId", "s1"},
                      {"hook_event_name", "SessionStart"},
                      {"cwd", "/work/app"}};
        h.post(start, agent);
        stop["session_id"] = "s1";
        stop["hook_event_name"] = "Stop";
        h.post(stop, agent);
        // The finish is already marked before settle(), while the toast is looked for only after
        // it.
        QVERIFY(h.store->unseenDone());
        h.settle();
        QCOMPARE(h.toasts.size(), 1);
        QCOMPARE(h.toasts[0].title, title);
        QCOMPARE(h.toasts[0].detail, detail);
        QCOMPARE(h.toasts[0].wide, wide);
        QVERIFY(h.toasts[0].image.isNull());
        QCOMPARE(h.store->feed().first().kind, ClaudeEvent::Kind::done);
        QCOMPARE(h.store->feed().first().text, detail);
    }

    // Cursor's reply arrives just after its stop: the summary waits 0.8 s for it.
    void cursorWaitsForItsReply()
    {
        ClaudeStoreHarness h;
        const json base = {{"conversation_id", "c1"}, {"workspace_roots", {"/work/site"}}};
        json stop = base;
        stop["hook_event_name"] = "stop";
        h.post(stop, Agent::cursor);
        h.settle();
        // Settling is not enough to bring the toast: the wait runs on the harness's clock, which
        // the test moves on below.
        QVERIFY(h.toasts.isEmpty());
        json response = base;
        response["hook_event_name"] = "afterAgentResponse";
        response["text"] = "**Made** the header sticky.";
        h.post(response, Agent::cursor);
        // 799 ms and then 1 ms more pin the wait at 800 ms, and show that the arriving reply does
        // not bring the toast forward.
        h.clock.advance(799ms);
        QVERIFY(h.toasts.isEmpty());
        h.clock.advance(1ms);
        QCOMPARE(h.toasts.size(), 1);
        QCOMPARE(h.toasts[0].title, QStringLiteral("Cursor finished \u00B7 site"));
        QCOMPARE(h.toasts[0].detail, QStringLiteral("Made the header sticky."));
    }

    void storeGoneBeforeTheSummary()
    {
        // Held in an optional built in place; the store inside is destroyed separately below,
        // while the harness lives on to run what is still pending.
        std::optional<ClaudeStoreHarness> h(std::in_place);
        QList<Toast> toasts;
        h->store->setOnToast([&](const Toast& toast) { toasts.append(toast); });
        h->event(QStringLiteral("s1"), "Stop", {{"last_assistant_message", "bye"}});
        // The order matters: the stop has been taken in but its summary not yet shown when the
        // store goes. settle() then runs what is left, which must neither reach the destroyed
        // store nor raise a toast.
        h->store.reset();
        h->settle();
        QVERIFY(toasts.isEmpty());
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a .cpp file,
// and it has to come after the class.
KESTRUM_TEST_MAIN(TranscriptsTest)
#include "tst_transcripts.moc"
