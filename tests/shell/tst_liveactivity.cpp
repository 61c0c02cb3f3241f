/*
 * Drives a complete notch through real focus, music, agent, keep-awake and preference stores and
 * checks the activity, wing width, tab and attention set the model ends up with. init() builds a
 * fresh LiveNotch for each test and data row, arrange() or direct store calls change the stores,
 * turn() lets the queued recomputation run, and the checks then read model(). Time moves by
 * live->clock, so a phase of many minutes ends at once. Expected widths come from measured text
 * through finished(), lane() and digits(), so they follow the fonts in use.
 */
#include "LiveNotch.h"
#include "TestMain.h"
#include "shell/LiveActivity.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<LiveKind>)

namespace {

const QString kSession = QStringLiteral("s1");
const QString kOther = QStringLiteral("s2");

// Turns the wider lane's content width into a wing width: cap at 150, add 26 for the two margins,
// keep at least 52. A raw 80 gives 106, a raw 10 gives 36 and so 52, and a raw 400 gives 176,
// which is why measured wings lie between 52 and 176.
double finished(double raw)
{
    return std::max(std::min(raw, 150.0) + 26, 52.0);
}

double lane(const QString& text)
{
    return LiveActivity::measure(text, LiveActivity::laneFont());
}

double digits(const QString& text = QStringLiteral("00:00"))
{
    return LiveActivity::measure(text, LiveActivity::countdownFont());
}

} // namespace

// Which live activity the closed notch shows and how wide its wings are, chosen by the window
// controller from real stores on manual clocks (offscreen, the pointer moved by hand).
class LiveActivityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveNotch> notch;
    // Points into the object owned by notch. It is set in init() and dangles once cleanup() has
    // run, so use it within a test function alone.
    LiveStores* live = nullptr;

    NotchModel& model() { return notch->model(); }
    // The recomputation runs on the next turn after the stores' signals.
    static void turn() { QCoreApplication::processEvents(); }

    // Applies the steps in the order given, then turns the loop once so that the model has caught
    // up on return. Steps that need a timer tick turn the loop themselves, so a list of steps may
    // cause more than one recomputation.
    void arrange(const QStringList& steps)
    {
        for (const QString& step : steps) {
            if (step == QLatin1String("focus")) {
                live->focus.start();
            } else if (step == QLatin1String("focus paused")) {
                live->focus.start();
                live->clock.advance(61s);
                turn(); // the timer's tick
                live->focus.pause();
            } else if (step == QLatin1String("focus reset")) {
                live->focus.start();
                live->clock.advance(61s);
                turn();
                live->focus.reset();
            } else if (step == QLatin1String("music")) {
                live->play(QStringLiteral("Song"));
            } else if (step == QLatin1String("music paused")) {
                live->play(QStringLiteral("Song"), QStringLiteral("paused"));
            } else if (step == QLatin1String("music without a track")) {
                live->play(QString());
            } else if (step == QLatin1String("working")) {
                live->edit(kSession, QStringLiteral("/work/app/src/main.cpp"));
            } else if (step == QLatin1String("request")) {
                live->agents.askToRun(kOther, QStringLiteral("rm -rf build"));
            } else if (step == QLatin1String("asking codex, put aside")) {
                live->waitInTerminal(kOther, Agent::codex);
                // The session has to be waiting before it can be put aside. Put aside, it no
                // longer counts as a request, and the kind falls back from claudeAsk to claude.
                live->agents.store->putAside(kOther);
            } else if (step == QLatin1String("awake")) {
                live->keepAwake();
            } else if (step.startsWith(QLatin1String("no live "))) {
                // mid(8) cuts off the eight characters of "no live ", so "no live home" leaves
                // "home". The optional is dereferenced directly: the rest must be the raw name of
                // a tab.
                live->prefs.setLive(*NotchTabs::fromRaw(step.mid(8)), false);
            } else if (step.startsWith(QLatin1String("no alerts "))) {
                live->prefs.setAlerts(*NotchTabs::fromRaw(step.mid(10)), false);
            } else {
                // QFAIL records the failure and returns from arrange() alone, with the final
                // turn() skipped; the calling test carries on to its own checks.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
        turn();
    }

private Q_SLOTS:
    void init()
    {
        notch = std::make_unique<LiveNotch>();
        live = &notch->live;
    }
    void cleanup() { notch.reset(); }

    // The rows fix the precedence: a request with alerts on comes first, then an agent with or
    // without focus, then focus and music, and keep-awake last. Turning live display off removes a
    // tab's activity but not its request, which obeys the alerts preference instead.
    void kinds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<std::optional<LiveKind>>("kind");
        const auto none = std::optional<LiveKind>();
        const auto is = [](LiveKind kind) { return std::optional(kind); };
        QTest::newRow("nothing runs") << QStringList{} << none;
        QTest::newRow("a running focus phase") << QStringList{"focus"} << is(LiveKind::focus);
        QTest::newRow("a phase paused part-way") << QStringList{"focus paused"} << is(LiveKind::focus);
        QTest::newRow("a reset timer") << QStringList{"focus reset"} << none;
        QTest::newRow("focus without live display") << QStringList{"focus", "no live focus"} << none;
        QTest::newRow("playing music") << QStringList{"music"} << is(LiveKind::music);
        QTest::newRow("paused music") << QStringList{"music paused"} << none;
        QTest::newRow("music with the home tab's live display off")
            << QStringList{"music", "no live home"} << none;
        QTest::newRow("a player without a track") << QStringList{"music without a track"} << none;
        QTest::newRow("focus and music") << QStringList{"music", "focus"} << is(LiveKind::focusAndMusic);
        QTest::newRow("a working agent") << QStringList{"working"} << is(LiveKind::claude);
        QTest::newRow("agent, focus and music: no music")
            << QStringList{"music", "focus", "working"} << is(LiveKind::claudeAndFocus);
        QTest::newRow("a working agent without live display")
            << QStringList{"working", "no live claude"} << none;
        QTest::newRow("a waiting request") << QStringList{"request"} << is(LiveKind::claudeAsk);
        QTest::newRow("a request over a working agent and focus")
            << QStringList{"focus", "working", "request"} << is(LiveKind::claudeAsk);
        QTest::newRow("a request with alerts off: the asking agent")
            << QStringList{"request", "no alerts claude"} << is(LiveKind::claude);
        QTest::newRow("a request with alerts and live display off")
            << QStringList{"request", "no alerts claude", "no live claude"} << none;
        QTest::newRow("a request with live display off, alerts on")
            << QStringList{"request", "no live claude"} << is(LiveKind::claudeAsk);
        QTest::newRow("an asking session put aside") << QStringList{"asking codex, put aside"} << is(LiveKind::claude);
        QTest::newRow("keep-awake whatever the preferences")
            << QStringList{"awake", "no live home", "no live focus", "no live claude", "no alerts claude"}
            << is(LiveKind::awake);
        QTest::newRow("music over keep-awake") << QStringList{"awake", "music"} << is(LiveKind::music);
        QTest::newRow("focus over keep-awake") << QStringList{"awake", "focus"} << is(LiveKind::focus);
    }
    void kinds()
    {
        QFETCH(QStringList, steps);
        QFETCH(std::optional<LiveKind>, kind);
        arrange(steps);
        QCOMPARE(model().live(), kind);
        QCOMPARE(model().state(), kind ? NotchState::live : NotchState::idle);
        const double wing = model().liveWing();
        // With no activity, or with a request in the wings, the width is the fixed 88 and is not
        // measured from text.
        if (!kind || kind == LiveKind::claudeAsk)
            QCOMPARE(wing, 88.0);
        else
            QVERIFY2(wing >= 52 && wing <= 176, qPrintable(QString::number(wing)));
        if (kind == LiveKind::claudeAsk)
            QCOMPARE(model().tab(), NotchTab::claude);
    }

    // Both wings share one width, so an expectation with two lanes takes the wider one. The extra
    // 23, 21, 22 or 18 goes to a lane that the lanes() table of LiveContentTest shows with a mark
    // beside its text.
    void wingWidths_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<double>("wing");
        // The running phase shows "Focus" but is measured as "Paused", so pausing does not move
        // the wing.
        QTest::newRow("focus: sized for Paused") << QStringList{"focus"} << finished(std::max(lane("Paused") + 23, digits()));
        QTest::newRow("music: the least") << QStringList{"music"} << 52.0;
        // The countdown fills one lane; the other has no text to measure and counts as a fixed 42,
        // so this wing is at least 42 + 26 = 68.
        QTest::newRow("focus and music") << QStringList{"music", "focus"} << finished(std::max(digits() + 18, 42.0));
        QTest::newRow("editing a file") << QStringList{"working"}
                                        << finished(std::max(lane("Editing") + 23, lane("main.cpp")));
        QTest::newRow("Codex asking, put aside: its name and Waiting")
            << QStringList{"asking codex, put aside"} << finished(std::max(lane("Codex") + 23, lane("Waiting")));
        QTest::newRow("agent and focus")
            << QStringList{"focus", "working"} << finished(std::max(digits() + 18, lane("main.cpp") + 22));
        QTest::newRow("awake for an hour") << QStringList{"awake"}
                                           << finished(std::max(lane("Awake") + 21, digits("60m")));
    }
    void wingWidths()
    {
        QFETCH(QStringList, steps);
        QFETCH(double, wing);
        arrange(steps);
        QCOMPARE(model().liveWing(), wing);
    }

    // A break measures the label it shows: paused, that is "Paused", not "Break".
    void pausedBreakIsSizedForPaused()
    {
        live->focus.start();
        // One second beyond the total makes sure the next tick finds the phase over.
        live->clock.advance(std::chrono::seconds(live->focus.total() + 1));
        turn(); // the timer's tick ends the phase; the break waits to be started
        QCOMPARE(live->focus.phase(), FocusPhase::shortBreak);
        live->focus.start();
        turn();
        QCOMPARE(model().liveWing(), finished(std::max(lane("Break") + 23, digits())));
        live->clock.advance(10s);
        turn();
        live->focus.pause();
        turn();
        QCOMPARE(model().live(), std::optional(LiveKind::focus));
        QCOMPARE(model().liveWing(), finished(std::max(lane("Paused") + 23, digits())));
        // Without a real difference between the two labels, the checks above could not tell which
        // one was measured.
        QVERIFY(lane("Paused") > lane("Break"));
    }

    // A long text is capped, so the wing never passes 176.
    void longTextsAreCapped()
    {
        live->edit(kSession, QStringLiteral("/work/") + QString(300, QLatin1Char('x')) + QStringLiteral(".cpp"));
        turn();
        QCOMPARE(model().liveWing(), 176.0);
    }

    // A phase of a hundred minutes or more gets room for its sixth digit.
    void hundredMinutesGetTheirDigit()
    {
        live->focus.setPreset(FocusPreset::custom);
        live->focus.setCustomFocus(100);
        live->focus.start();
        live->edit(kSession, QStringLiteral("/w/a"));
        turn();
        QCOMPARE(live->focus.remaining(), 6000);
        QCOMPARE(model().live(), std::optional(LiveKind::claudeAndFocus));
        // The one-letter file name keeps the agent's lane narrow, which leaves the countdown to
        // set the width.
        QCOMPARE(model().liveWing(), finished(std::max(digits("000:00") + 18, lane("a") + 22)));
    }

    // A recomputed width replaces the current one when the two differ by enough: 0.5 is tolerated,
    // 0.6 is not. The wing therefore does not twitch with tiny changes in measured text.
    void smallChangesLeaveTheWing()
    {
        live->focus.start();
        turn();
        const double wing = model().liveWing();
        model().setLiveWing(wing + 0.5);
        live->clock.advance(1s); // the countdown moves: a change signal
        turn();
        QCOMPARE(model().liveWing(), wing + 0.5);
        model().setLiveWing(wing - 0.6);
        live->clock.advance(1s);
        turn();
        QCOMPARE(model().liveWing(), wing);
    }

    // The run comes after the change has landed, once per turn, and not at construction.
    void runsOnceOnTheNextTurn()
    {
        QCOMPARE(model().live(), std::nullopt);
        live->keepAwake();
        turn(); // the wait for keep-awake may end before the run it asked for
        QCOMPARE(model().live(), std::optional(LiveKind::awake));
        QSignalSpy wings(&model(), &NotchModel::liveWingChanged);
        QSignalSpy kinds(&model(), &NotchModel::liveChanged);
        live->focus.start();
        QCOMPARE(model().live(), std::optional(LiveKind::awake)); // not yet
        // Ten more changes within the same turn, alternating off and on. They must merge with the
        // start of the focus phase into a single run.
        for (int i = 0; i < 10; ++i)
            live->prefs.setAlerts(NotchTab::shelf, i % 2);
        turn();
        QCOMPARE(model().live(), std::optional(LiveKind::focus));
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(wings.count(), 1);
    }

    // Attention has two sources here, an open request and a finish that has not been seen, and
    // turning alerts off hides the first.
    void attentionFollowsRequestsAndUnseenFinishes()
    {
        live->agents.askToRun(kSession, QStringLiteral("rm -rf build"));
        turn();
        QCOMPARE(model().attention(), QSet<NotchTab>{NotchTab::claude});
        live->prefs.setAlerts(NotchTab::claude, false);
        turn();
        QCOMPARE(model().attention(), QSet<NotchTab>{});
        live->prefs.setAlerts(NotchTab::claude, true);
        live->agents.event(kSession, "Stop");
        turn();
        QVERIFY(!live->agents.store->asking());
        QCOMPARE(model().attention(), QSet<NotchTab>{NotchTab::claude}); // finished, not seen yet
        live->agents.store->markDoneSeen();
        turn();
        QCOMPARE(model().attention(), QSet<NotchTab>{});
    }

    // Home is hidden first, which leaves the selection alone and also takes home out of the
    // running, so hiding the selected shelf moves on to the clipboard.
    void hidingTheSelectedTabMovesOff()
    {
        model().setTab(NotchTab::shelf);
        live->prefs.setShows(NotchTab::home, false);
        turn();
        QCOMPARE(model().tab(), NotchTab::shelf);
        live->prefs.setShows(NotchTab::shelf, false);
        turn();
        QCOMPARE(model().tab(), NotchTab::clipboard);
    }

    // With one of the stores gone, a run changes nothing.
    void aStoreGoneStopsTheRuns()
    {
        live->keepAwake();
        turn();
        QCOMPARE(model().live(), std::optional(LiveKind::awake));
        // release() empties the holder before the delete, so tearing the notch down later does not
        // delete the store again.
        delete live->agents.store.release();
        // With the store in place this would switch the kind to focus, as the row "focus over
        // keep-awake" shows.
        live->focus.start();
        turn();
        QCOMPARE(model().live(), std::optional(LiveKind::awake));
    }

    // The cells are spelled qint64(...) since their type must match the column exactly; a plain 0
    // would be an int.
    void countdowns_data()
    {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "00:00";
        QTest::newRow("59") << qint64(59) << "00:59";
        QTest::newRow("3599") << qint64(3599) << "59:59";
        QTest::newRow("3600") << qint64(3600) << "60:00";
        QTest::newRow("6000: minutes are not capped") << qint64(6000) << "100:00";
    }
    void countdowns()
    {
        QFETCH(qint64, remaining);
        QFETCH(QString, text);
        QCOMPARE(LiveActivity::countdown(remaining), text);
    }
};

KESTRUM_TEST_MAIN(LiveActivityTest)
#include "tst_liveactivity.moc"
