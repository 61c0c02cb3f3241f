/*
 * Sends hook events through ClaudeStoreHarness, puts the resulting session into an AskBanner,
 * clicks its buttons and reads the outcome from the RecordingReply or the store. A test asks
 * first, then calls makeBanner() and showSession(); the banner keeps showing that session until it
 * is given another. Time moves only when a test advances the harness's clock. The remaining tests
 * use RequestText by itself or the static functions of SessionRow and EventRow.
 */
#include "ClaudeStoreHarness.h"
#include "TestMain.h"
#include "agents/AskBanner.h"
#include "agents/EventRow.h"
#include "agents/RequestText.h"
#include "agents/SessionRow.h"
#include "ui/Icon.h"
#include "ui/PillButton.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>

using namespace std::chrono_literals;
using nlohmann::json;
using Status = ClaudeSession::Status;
using Kind = ClaudeEvent::Kind;

Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(Kind)

namespace {

const QString kSession = QStringLiteral("s1");
const RunningApp kTerminal{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 4242};

// Written out by hand instead of taken from ClaudeStore::decision(), so that the exact bytes sent
// to the agent are pinned down, including the order of the keys.
const QByteArray kAllow =
    R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})";

QString lines(int count)
{
    // Lines are numbered from 1 and joined without a newline at the end, so lines(40) ends with
    // step 40, which the scrolling test looks for.
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("echo step %1 of the release script").arg(i));
    return list.join(QLatin1Char('\n'));
}

} // namespace

// The ask banner on a real agent store (manual clock, fake desktop): what it says and offers
// in each state of a held request, the request text it shows whole however long, the request
// its Allow answers; and the texts of the session and feed rows.
class AskBannerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClaudeStoreHarness> h;
    // The banner is given the harness's store and clock, so it has to go first. Being declared
    // after the harness, it is also destroyed before it.
    std::unique_ptr<AskBanner> banner;

    // A failed QVERIFY in here leaves only this helper: the failure is recorded, but the calling
    // test goes on.
    void makeBanner(int width = 428)
    {
        banner = std::make_unique<AskBanner>(*h->store, h->clock);
        banner->resize(width, 100);
        banner->show();
        QVERIFY(QTest::qWaitForWindowExposed(banner.get()));
    }
    // Fetches the session from the store again, so calling it a second time is how a test redraws
    // the banner after something has changed.
    void showSession()
    {
        banner->setSession(h->session(kSession));
        // Pending layout work is done first, so that the height asked for next fits the new texts.
        // No parent lays out the banner here, so the test sets that height itself.
        QCoreApplication::processEvents();
        banner->resize(banner->width(), banner->heightForWidth(banner->width()));
    }
    // isVisibleTo() tells whether the button would show whenever the banner does, so the answer
    // does not depend on the window's own state.
    bool shown(PillButton* button) const { return button->isVisibleTo(banner.get()); }

private Q_SLOTS:
    void init()
    {
        // Stored settings outlive a test and even a run, and could change how the next store
        // behaves.
        QSettings().clear();
        h = std::make_unique<ClaudeStoreHarness>();
        // The terminal counts as running from the start, which is what lets the banner offer to
        // show it.
        h->workspace.apps.append(kTerminal);
    }
    void cleanup()
    {
        // The reverse of the order in which they were made: the banner must not outlive the store
        // and the clock it uses.
        banner.reset();
        h.reset();
    }

    void modes_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("host");
        // Two lines on purpose: while the request is held the banner shows both, and once it can't
        // be answered only the first is expected.
        const QString command = QStringLiteral("git push --force origin main\ngit tag v2");
        QTest::newRow("held") << "held" << "Codex wants to:" << command << true << "";
        QTest::newRow("held, no full text") << "emptied" << "Codex is waiting for your permission"
                                            << "git push --force origin main" << false << "Show Terminal";
        QTest::newRow("expired, host running") << "expired" << "Codex is waiting for your permission"
                                               << "git push --force origin main" << false << "Show Terminal";
        QTest::newRow("expired, no host") << "no host" << "Codex is waiting for your permission"
                                          << "git push --force origin main" << false << "";
    }
    void modes()
    {
        QFETCH(QString, state);
        QFETCH(QString, heading);
        QFETCH(QString, text);
        QFETCH(bool, answers);
        QFETCH(QString, host);
        const QString command = QStringLiteral("git push --force origin main\ngit tag v2");
        // Without an app id the session has no host, so the banner has no window to offer even
        // though the terminal is running.
        const std::optional<QString> app =
            state == QLatin1String("no host") ? std::nullopt : std::optional<QString>(kTerminal.id);
        RecordingReply reply =
            h->ask(kSession, {{"tool_name", "Bash"}, {"tool_input", {{"command", command.toStdString()}}}},
                   app, Agent::codex);
        // After 61 seconds the request is no longer held. The banner then says that Codex is
        // waiting but can't answer for the user any more.
        if (state == QLatin1String("expired") || state == QLatin1String("no host"))
            h->clock.advance(61s);
        makeBanner();
        ClaudeSession session = h->session(kSession);
        if (state == QLatin1String("emptied"))
            session.fullRequest.clear(); // held, but nothing to show in full: not answerable
        // Set directly and not through showSession(), which would fetch the session anew and bring
        // back the full request that was just cleared.
        banner->setSession(session);
        QCOMPARE(banner->heading()->text(), heading);
        QCOMPARE(banner->request()->request(), text);
        QCOMPARE(banner->showsAnswers(), answers);
        QCOMPARE(shown(banner->denyButton()), answers);
        QCOMPARE(shown(banner->allowButton()), answers);
        // Allow is the primary button and Deny is not, whether or not the two are showing.
        QVERIFY(banner->allowButton()->primary());
        QVERIFY(!banner->denyButton()->primary());
        QCOMPARE(shown(banner->hostButton()), !host.isEmpty());
        if (host.isEmpty())
            return;
        QCOMPARE(banner->hostButton()->text(), host);
        QVERIFY(banner->hostButton()->primary());
        // The click brings the host to the front and sets the session aside in the store.
        QTest::mouseClick(banner->hostButton(), Qt::LeftButton);
        QCOMPARE(h->workspace.activations, QStringList{kTerminal.id});
        QVERIFY(h->store->setAside().contains(kSession));
    }

    void answersFromTheBanner_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("line");
        QTest::newRow("Allow") << "allow" << kAllow << "Allowed from Kestrum";
        QTest::newRow("Deny") << "deny" << ClaudeStore::decision(false) << "Denied from Kestrum";
    }
    void answersFromTheBanner()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, sent);
        QFETCH(QString, line);
        RecordingReply reply = h->askToRun(kSession, QStringLiteral("make install"));
        makeBanner();
        showSession();
        PillButton* pill = button == QLatin1String("allow") ? banner->allowButton() : banner->denyButton();
        // Within half a second of holding, a click changes nothing.
        h->clock.advance(400ms);
        // 400 ms after the request was held this click is still too early. The next 200 ms make it
        // 600, past the half second, and then the same click counts. The clock is manual, so a
        // slow machine makes no difference.
        QTest::mouseClick(pill, Qt::LeftButton);
        QCOMPARE(reply.count(), 0);
        h->clock.advance(200ms);
        QTest::mouseClick(pill, Qt::LeftButton);
        // Comparing the whole list shows that exactly one answer went out and that the early click
        // was not kept for later.
        QCOMPARE(reply.sent(), (QList<std::optional<QByteArray>>{sent}));
        QCOMPARE(h->store->feed().first().text, line);
    }

    // Allow answers the request whose text is on screen, also when a newer one of the same
    // session, with the very same text, has replaced it.
    void allowAnswersTheRequestOnScreen()
    {
        RecordingReply first = h->askToRun(kSession, QStringLiteral("make install"));
        makeBanner();
        showSession();
        // Remembered so that the test can tell the two requests apart, since their texts are the
        // same.
        const std::optional<QUuid> firstId = banner->shownRequest();
        QCOMPARE(firstId, h->session(kSession).heldID);
        const int replaced = banner->request()->replacements();

        // A second request of the same session releases the first. The banner has not been told
        // and still shows the first one's id.
        RecordingReply second = h->askToRun(kSession, QStringLiteral("make install"));
        QVERIFY(first.releasedOnce());
        // Not redrawn yet: a click now answers the first request, which is gone.
        h->clock.advance(600ms);
        // The clock is already past the second request's half second, so only the outdated id can
        // be why this click answers nothing.
        QTest::mouseClick(banner->allowButton(), Qt::LeftButton);
        QCOMPARE(second.count(), 0);
        QVERIFY(h->store->answerable().contains(kSession));

        showSession();
        QCOMPARE(banner->shownRequest(), h->session(kSession).heldID);
        QVERIFY(banner->shownRequest() != firstId);
        QCOMPARE(banner->request()->replacements(), replaced); // the same text is not set again
        // No further wait is needed: the half second runs from when the request was held, not from
        // when the banner was redrawn.
        QTest::mouseClick(banner->allowButton(), Qt::LeftButton);
        QCOMPARE(second.sent(), (QList<std::optional<QByteArray>>{kAllow}));
    }

    void longRequestsShowWholeAndScroll()
    {
        const QString command = lines(40);
        RecordingReply reply = h->askToRun(kSession, command);
        makeBanner();
        showSession();
        RequestText* text = banner->request();
        QCOMPARE(text->request(), command);
        // Forty lines don't fit, so the height stops at kMaxHeight and the rest is reached by
        // scrolling instead of being cut off.
        QCOMPARE(text->height(), RequestText::kMaxHeight);
        QVERIFY(text->verticalScrollBar()->maximum() > 0);
        QCOMPARE(text->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(text->isReadOnly());
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Every line is there, in order.
        text->selectAll();
        QCOMPARE(text->selectedRequest(), command);
        // Scrolled to its end, the last line is in sight.
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // cursorForPosition() takes viewport coordinates; four pixels above the lower edge hits
        // the last line in sight.
        const QTextCursor end = text->cursorForPosition(QPoint(2, text->viewport()->height() - 4));
        QVERIFY2(end.block().text().contains(QStringLiteral("step 40 of")), qPrintable(end.block().text()));
    }

    void shortRequestsAreOnlyAsTallAsTheyNeed()
    {
        RecordingReply reply = h->askToRun(kSession, QStringLiteral("ls"));
        makeBanner();
        showSession();
        RequestText* text = banner->request();
        // Less than two lines high leaves room for one line and its margins, but not for an empty
        // second one.
        QVERIFY(text->height() < 2 * text->fontMetrics().lineSpacing());
        QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    }

    // Requests of two megabytes in the shapes that would make the editor lay out one paragraph
    // of megabytes: nothing it lays out is longer than a few thousand characters, and what is
    // copied is the request itself.
    void megabyteRequests_data()
    {
        QTest::addColumn<QString>("request");
        const int size = 2 * 1024 * 1024;
        QTest::newRow("one word") << QString(size, QLatin1Char('A'));
        QString words;
        while (words.size() < size)
            words += QStringLiteral("echo a few words ");
        QTest::newRow("one line of words") << words;
        QString many;
        while (many.size() < size)
            many += QStringLiteral("line of a long script\n");
        QTest::newRow("many lines") << many;
        // This row is about shape and not size: leading blank lines and a long word between them
        // must keep their places.
        QTest::newRow("blank lines and a long word")
            << QStringLiteral("\n\n") + QString(5000, QLatin1Char('x')) + QStringLiteral("\n\ny");
    }
    void megabyteRequests()
    {
        QFETCH(QString, request);
        RequestText text;
        text.resize(300, RequestText::kMaxHeight);
        text.show();
        text.setRequest(request);
        // repaint() paints at once instead of waiting for the event loop, so the layout is really
        // carried out within the test.
        text.repaint();
        QCOMPARE(text.request(), request);
        int longest = 0;
        for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next())
            longest = std::max(longest, block.length());
        // No paragraph may be longer than one and a half pieces. The 1 is for the paragraph
        // separator that QTextBlock::length() counts: if kPiece were 1000, the limit would be
        // 1501.
        QVERIFY2(longest <= RequestText::kPiece + RequestText::kPiece / 2 + 1, qPrintable(QString::number(longest)));
        QCOMPARE(text.heightForWidth(300), RequestText::kMaxHeight);
        text.selectAll();
        QCOMPARE(text.selectedRequest(), request);
        text.copy();
        // The places where long lines were cut exist only on screen; a command pasted elsewhere
        // must not contain them.
        QCOMPARE(QApplication::clipboard()->text(), request);
        // Part of it, across the first place where a long line may have been cut.
        const int from = RequestText::kPiece - 3;
        const int to = RequestText::kPiece + 5;
        QTextCursor part = text.textCursor();
        part.setPosition(from);
        part.setPosition(to, QTextCursor::KeepAnchor);
        text.setTextCursor(part);
        const QList<int> cuts = RequestText::layout(request).cuts;
        // Turns a position in the shown text into one in the request by taking off the cuts before
        // it. With a single cut at kPiece, from stays kPiece - 3 and to becomes kPiece + 4, so the
        // eight characters selected stand for seven of the request.
        const auto inRequest = [&cuts](int position) {
            return position - int(std::count_if(cuts.begin(), cuts.end(),
                                                [position](int cut) { return cut < position; }));
        };
        QCOMPARE(text.selectedRequest(), request.mid(inRequest(from), inRequest(to) - inRequest(from)));
    }

    void layoutKeepsTheRequestsCharacters()
    {
        const QString request = QStringLiteral("a\nb\n") + QString(RequestText::kPiece * 2 + 10, QLatin1Char('z'));
        const RequestText::Layout shown = RequestText::layout(request);
        // A word of two pieces and ten characters needs two cuts; the short lines a and b need
        // none.
        QCOMPARE(shown.cuts.size(), 2);
        QString back = shown.text;
        // Going from the last cut to the first keeps the remaining positions valid, since each
        // removal shifts only what comes after it.
        for (auto cut = shown.cuts.rbegin(); cut != shown.cuts.rend(); ++cut)
            back.remove(*cut, 1);
        // The request's own newlines are shown as line separators inside a paragraph, so they are
        // turned back before comparing.
        back.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
        QCOMPARE(back, request);
    }

    void statusLines_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("reading, no object") << "read-empty" << "Reading" << "app";
        // Only the file's name is shown, not its path: /work/app/main.c becomes main.c. In the
        // same way the session is named after the last part of its folder.
        QTest::newRow("reading a file") << "read" << "Reading main.c" << "app";
        QTest::newRow("thinking") << "prompt" << "Thinking" << "app";
        QTest::newRow("idle") << "idle" << "Waiting for you" << "app";
        QTest::newRow("done") << "done" << "Finished" << "app";
        QTest::newRow("asking") << "asking" << "Needs permission" << "app";
        QTest::newRow("no folder") << "no folder" << "Waiting for you" << "No folder";
    }
    void statusLines()
    {
        QFETCH(QString, setup);
        QFETCH(QString, line);
        QFETCH(QString, name);
        const json cwd = {{"cwd", setup == QLatin1String("no folder") ? "" : "/work/app"}};
        // SessionStart alone already leaves a session waiting for the user, so the idle and no
        // folder rows match none of the branches below.
        h->event(kSession, "SessionStart", cwd);
        if (setup == QLatin1String("read-empty"))
            h->event(kSession, "PreToolUse", {{"tool_name", "Read"}});
        else if (setup == QLatin1String("read"))
            h->event(kSession, "PreToolUse",
                     {{"tool_name", "Read"}, {"tool_input", {{"file_path", "/work/app/main.c"}}}});
        else if (setup == QLatin1String("prompt"))
            h->event(kSession, "UserPromptSubmit", {{"prompt", "go"}});
        else if (setup == QLatin1String("done"))
            h->event(kSession, "Stop");
        // Declared outside the if so that the reply is still there while the session is read and
        // checked.
        RecordingReply reply;
        if (setup == QLatin1String("asking"))
            reply = h->askToRun(kSession, QStringLiteral("make"));
        const ClaudeSession session = h->session(kSession);
        QCOMPARE(SessionRow::status(session), line);
        QCOMPARE(session.name(), name);
        QCOMPARE(SessionRow::moving(session.status),
                 session.status == Status::working || session.status == Status::asking);
    }

    void eventRows_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("text");
        // Prompts have the colours the other way round: the symbol is in the text colour and the
        // words are muted, whereas the other kinds keep their words in the text colour.
        QTest::newRow("prompt") << Kind::prompt << "text.bubble" << Theme::text() << Theme::mute();
        QTest::newRow("tool") << Kind::tool << "chevron.left.forwardslash.chevron.right" << Theme::faint()
                              << Theme::text();
        QTest::newRow("ask") << Kind::ask << "hand.raised" << Palette::warn() << Theme::text();
        QTest::newRow("done") << Kind::done << "checkmark" << Theme::ok() << Theme::text();
        QTest::newRow("note") << Kind::note << "bell" << Theme::faint() << Theme::text();
    }
    void eventRows()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, symbol);
        QFETCH(QColor, tint);
        QFETCH(QColor, text);
        QCOMPARE(EventRow::symbol(kind), symbol);
        QCOMPARE(EventRow::tint(kind), tint);
        QCOMPARE(EventRow::textColor(kind), text);
        // Every symbol draws a glyph of its own.
        QVERIFY(!Icon::render(symbol, Icon::side(symbol, EventRow::kIconSize), tint).isNull());
    }

    void longFeedTextEndsWithAnEllipsis()
    {
        ClaudeEvent line;
        // Two hundred wide letters cannot fit into the 400 given below, so the text has to be cut
        // and end with the ellipsis character.
        line.text = QString(200, QLatin1Char('w'));
        line.date = h->clock.now();
        const QString shown = EventRow::shownText(line, 400, h->clock.now());
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(shown.size() < 200);
        // A text that fits must come back unchanged, without an ellipsis.
        line.text = QStringLiteral("Read a.cpp");
        QCOMPARE(EventRow::shownText(line, 400, h->clock.now()), line.text);
    }
};

KESTRUM_TEST_MAIN(AskBannerTest)
#include "tst_askbanner.moc"
