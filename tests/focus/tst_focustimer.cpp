/*
 * Checks that a focus timer counts down, pauses, reports and moves through a cycle of four focus
 * phases and their breaks, without waiting in real time. A Rig joins a hand-driven clock to a
 * timer and records what the timer reports at a phase end. The tests move that clock in small
 * steps, or make its wall time jump, and compare the timer's state. Settings are shared by all
 * timers here, so each test starts from empty ones, and stored values must be in place before a
 * Rig is built.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "focus/FocusTimer.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>

#include <climits>

using namespace std::chrono_literals;

namespace {

// The defaulted comparison lets a test compare the whole list of reports at once, so a missing,
// extra or reordered report fails as well as a wrong text.
struct PhaseEnd
{
    QString title;
    QString detail;
    bool operator==(const PhaseEnd&) const = default;
};

// A timer on a manual clock that records its phase-end reports.
struct Rig
{
    // Declared before the timer, which is built with a reference to it. Members go away in reverse
    // order, so the clock also outlives the timer.
    ManualClock clock;
    FocusTimer timer{clock};
    QList<PhaseEnd> ends;

    Rig()
    {
        // The callback holds this Rig's address, so a Rig has to stay where it was built and must
        // not be copied or moved.
        timer.setOnPhaseEnd([this](const QString& title, const QString& detail) {
            ends.append({title, detail});
        });
    }

    // Moves time in timer-sized steps and lets each queued tick run, as the event loop would.
    void run(std::chrono::milliseconds span)
    {
        // The last step is cut to what is left, so the clock moves by exactly the span: 1250 ms
        // becomes 500, 500 and 250. A span of zero does nothing.
        for (auto done = 0ms; done < span;) {
            const auto step = std::min<std::chrono::milliseconds>(500ms, span - done);
            clock.advance(step);
            // Advancing the clock only queues the tick. Without this delivery before the next step
            // the timer would not react to the time that passed.
            QCoreApplication::sendPostedEvents();
            done += step;
        }
    }

    // Starts the current phase and lets it run out.
    void runPhase()
    {
        timer.start();
        // total() is in seconds and covers the full phase, so this fits a phase that has not yet
        // begun. For a classic focus phase it is 1500 s, or 3000 steps.
        run(std::chrono::seconds(timer.total()));
    }
};

// An invalid value writes nothing, which lets a data row stand for a key that is absent.
void store(const QString& key, const QVariant& value)
{
    // Values go in as text, which is what the settings file gives back on Linux.
    if (value.isValid())
        QSettings().setValue(key, value);
}

const QString kPreset = QStringLiteral("focus.preset");
const QString kCustomFocus = QStringLiteral("focus.customFocus");
const QString kCustomBreak = QStringLiteral("focus.customBreak");

} // namespace

class FocusTimerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so nothing a previous
    // row stored can reach the next timer.
    void init() { QSettings().clear(); }

    void storedSettings_data()
    {
        QTest::addColumn<QVariant>("preset");
        QTest::addColumn<QVariant>("customFocus");
        QTest::addColumn<QVariant>("customBreak");
        QTest::addColumn<FocusPreset>("expectedPreset");
        QTest::addColumn<int>("expectedFocus");
        QTest::addColumn<int>("expectedBreak");
        QTest::addColumn<qint64>("expectedRemaining");

        const QVariant none;
        auto text = [](const char* value) { return QVariant(QString::fromLatin1(value)); };
        const int max = FocusTimer::kMaxMinutes;
        // The custom lengths have their own defaults of 30 and 5 minutes, whatever preset is
        // chosen. The time left follows the preset: 25 minutes are 1500 s.
        QTest::newRow("first launch")
            << none << none << none << FocusPreset::classic << 30 << 5 << qint64(1500);
        QTest::newRow("deep") << text("deep") << none << none << FocusPreset::deep << 30 << 5 << qint64(3000);
        QTest::newRow("short") << text("short") << none << none << FocusPreset::short_ << 30 << 5
                               << qint64(900);
        // Stored names are matched with their exact capitals, and a name that does not match falls
        // back to classic.
        QTest::newRow("other capitals")
            << text("Deep") << none << none << FocusPreset::classic << 30 << 5 << qint64(1500);
        QTest::newRow("unknown preset")
            << text("pomodoro") << none << none << FocusPreset::classic << 30 << 5 << qint64(1500);
        QTest::newRow("custom") << text("custom") << text("45") << text("10") << FocusPreset::custom << 45
                                << 10 << qint64(2700);
        // Stored lengths below one minute are replaced by the defaults 30 and 5, not raised to 1
        // as assigned ones are in assignedLengthsStayInBounds(). The time left is then 30 * 60 =
        // 1800 s.
        QTest::newRow("zero and negative")
            << text("custom") << text("0") << text("-3") << FocusPreset::custom << 30 << 5 << qint64(1800);
        QTest::newRow("not numbers") << text("custom") << text("half") << text("") << FocusPreset::custom
                                     << 30 << 5 << qint64(1800);
        // Numbers too big for an int still count as numbers: they are cut to the maximum and do
        // not fall back to the defaults. The product is widened to 64 bits before the
        // multiplication.
        QTest::newRow("huge") << text("custom") << text("9223372036854775807") << text("99999999999")
                              << FocusPreset::custom << max << max << qint64(max) * 60;
    }

    void storedSettings()
    {
        QFETCH(QVariant, preset);
        QFETCH(QVariant, customFocus);
        QFETCH(QVariant, customBreak);
        // Written before the Rig below exists, so that its timer finds them when it starts out.
        store(kPreset, preset);
        store(kCustomFocus, customFocus);
        store(kCustomBreak, customBreak);

        QFETCH(FocusPreset, expectedPreset);
        QFETCH(int, expectedFocus);
        QFETCH(int, expectedBreak);
        QFETCH(qint64, expectedRemaining);

        Rig rig;
        QCOMPARE(rig.timer.preset(), expectedPreset);
        QCOMPARE(rig.timer.customFocus(), expectedFocus);
        QCOMPARE(rig.timer.customBreak(), expectedBreak);
        QCOMPARE(rig.timer.remaining(), expectedRemaining);
        QCOMPARE(rig.timer.phase(), FocusPhase::focus);
        QCOMPARE(rig.timer.session(), 1);
        QVERIFY(!rig.timer.running());
        QVERIFY(rig.timer.isFresh());

        // Fallbacks and bounds live in memory only.
        QCOMPARE(QSettings().value(kPreset), preset);
        // For a row without a value both sides are invalid variants, so this also proves that
        // building a timer does not write the defaults back.
        QCOMPARE(QSettings().value(kCustomFocus), customFocus);
        QCOMPARE(QSettings().value(kCustomBreak), customBreak);
    }

    void fullCycle_data()
    {
        QTest::addColumn<FocusPreset>("preset");
        QTest::addColumn<int>("focusMinutes");
        QTest::addColumn<int>("breakMinutes");
        QTest::newRow("classic") << FocusPreset::classic << 25 << 5;
        QTest::newRow("deep") << FocusPreset::deep << 50 << 10;
        QTest::newRow("short") << FocusPreset::short_ << 15 << 3;
        QTest::newRow("custom") << FocusPreset::custom << 40 << 7;
    }

    void fullCycle()
    {
        QFETCH(FocusPreset, preset);
        QFETCH(int, focusMinutes);
        QFETCH(int, breakMinutes);
        Rig rig;
        // Every row sets the custom lengths, but only the custom preset may use them. The other
        // rows prove that 40 and 7 do not leak into their phases.
        rig.timer.setCustomFocus(40);
        rig.timer.setCustomBreak(7);
        rig.timer.setPreset(preset);
        QCOMPARE(rig.timer.focusMinutes(), focusMinutes);
        QCOMPARE(rig.timer.breakMinutes(), breakMinutes);

        // Grows by one entry per phase and is compared in full each time, so a phase that reports
        // twice is caught at once.
        QList<PhaseEnd> expected;
        for (int session = 1; session <= 4; ++session) {
            QCOMPARE(rig.timer.session(), session);
            QCOMPARE(rig.timer.phase(), FocusPhase::focus);
            QCOMPARE(rig.timer.total(), qint64(focusMinutes) * 60);
            QVERIFY(rig.timer.isFresh());
            rig.runPhase();

            const bool longBreak = session == 4;
            // The break after the fourth session is three times as long: 15 minutes for classic,
            // 30 for deep, 9 for short and 21 for the custom 7.
            const int breakLength = longBreak ? 3 * breakMinutes : breakMinutes;
            expected.append({QStringLiteral("Focus session done"),
                             QStringLiteral("Take a %1 minute break").arg(breakLength)});
            QCOMPARE(rig.ends, expected);
            QCOMPARE(rig.timer.phase(), longBreak ? FocusPhase::longBreak : FocusPhase::shortBreak);
            QCOMPARE(rig.timer.remaining(), qint64(breakLength) * 60);
            // The session number stays during the break and moves on only when the break ends.
            QCOMPARE(rig.timer.session(), session);
            // The next phase is set up but not started. It waits for start(), which runPhase()
            // calls below.
            QVERIFY(!rig.timer.running());
            QVERIFY(rig.timer.isFresh());

            rig.runPhase();
            // Wraps after the fourth session: 1 % 4 + 1 is 2, and 4 % 4 + 1 is 1.
            const int next = session % 4 + 1;
            expected.append(
                {QStringLiteral("Break is over"), QStringLiteral("Session %1 of 4 is ready").arg(next)});
            QCOMPARE(rig.ends, expected);
            QCOMPARE(rig.timer.phase(), FocusPhase::focus);
            QVERIFY(rig.timer.isFresh());
        }
        QCOMPARE(rig.timer.session(), 1);
        QCOMPARE(rig.timer.remaining(), qint64(focusMinutes) * 60);
    }

    void countsWholeSecondsFromTheFirstTick()
    {
        Rig rig;
        QSignalSpy remaining(&rig.timer, &FocusTimer::remainingChanged);
        rig.timer.start();
        QVERIFY(rig.timer.running());
        QVERIFY(!rig.timer.isFresh());
        rig.run(500ms); // 1499.5 s left still shows 1500
        QCOMPARE(remaining.count(), 0);
        // Together with the first half second this makes 10 s and 20 steps. The signal comes 10
        // times, once for each change of the whole second and not once per tick.
        rig.run(9500ms);
        QCOMPARE(rig.timer.remaining(), qint64(1490));
        QCOMPARE(remaining.count(), 10);
    }

    void pauseAndResumeKeepTheRemainingTime()
    {
        Rig rig;
        rig.timer.start();
        rig.run(10500ms);
        // 1489.5 s are left, and a part of a second is rounded up.
        QCOMPARE(rig.timer.remaining(), qint64(1490));

        // A firing already queued when the pause comes changes nothing.
        rig.clock.advance(500ms);
        rig.timer.pause();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!rig.timer.running());
        QVERIFY(!rig.timer.isFresh());
        // The clock stands at 11 s, but the tick for the last half second was not delivered before
        // the pause, so the 1490 from the tick before it stays.
        QCOMPARE(rig.timer.remaining(), qint64(1490));

        rig.run(10min);
        QCOMPARE(rig.timer.remaining(), qint64(1490));
        // A paused timer leaves nothing waiting on the clock, so the ten minutes above cost no
        // time and cause no wakeups.
        QCOMPARE(rig.clock.pendingTimers(), 0);

        rig.timer.start();
        rig.run(1000ms);
        QCOMPARE(rig.timer.remaining(), qint64(1489));
        // With the second just run this makes up the 1490 s that were left at the pause.
        rig.run(1489s);
        QCOMPARE(rig.ends.size(), 1);
        QCOMPARE(rig.timer.phase(), FocusPhase::shortBreak);
    }

    void repeatedStartAndPauseChangeNothing()
    {
        Rig rig;
        rig.timer.start();
        rig.run(3s);
        // Created after the first start(), so it counts only what follows: the step from 1497 to
        // 1496. A second start() that signalled would make it two.
        QSignalSpy changes(&rig.timer, &FocusTimer::changed);
        rig.clock.advance(200ms);
        rig.timer.start(); // does not move the end time
        rig.run(800ms);
        // Four seconds have passed since the first start. Had the second start() counted 1497 s
        // anew from 3.2 s, 1496.2 s would be left here and show as 1497.
        QCOMPARE(rig.timer.remaining(), qint64(1496));
        QCOMPARE(changes.count(), 1);

        rig.timer.pause();
        changes.clear();
        rig.timer.pause();
        QCOMPARE(changes.count(), 0);
    }

    void aPauseWithinTheFirstSecondIsFreshAgain()
    {
        Rig rig;
        rig.timer.start();
        rig.run(500ms);
        rig.timer.pause();
        // 1499.5 s still count as 1500, so the stopped timer has its full time again, as before
        // the start.
        QVERIFY(rig.timer.isFresh());
    }

    void aPhaseThatEndsDuringSleepEndsOnce_data()
    {
        QTest::addColumn<std::chrono::milliseconds>("ranBefore");
        QTest::addColumn<std::chrono::milliseconds>("slept");
        // 600 s and 901 s make 1501 s, one more than the classic focus phase lasts.
        QTest::newRow("just past the end")
            << std::chrono::milliseconds(600s) << std::chrono::milliseconds(901s);
        QTest::newRow("for three days") << std::chrono::milliseconds(2s) << std::chrono::milliseconds(72h);
        // 1000 s and 500 s make exactly 1500 s, so the end falls on the very moment of waking.
        QTest::newRow("right at the end")
            << std::chrono::milliseconds(1000s) << std::chrono::milliseconds(500s);
    }

    void aPhaseThatEndsDuringSleepEndsOnce()
    {
        QFETCH(std::chrono::milliseconds, ranBefore);
        QFETCH(std::chrono::milliseconds, slept);
        Rig rig;
        rig.timer.start();
        rig.run(ranBefore);
        rig.clock.jumpWall(slept); // no timer fires while the machine sleeps
        QCOMPARE(rig.ends.size(), 0);

        // The first tick after waking finds the end passed. Even after three days it ends just the
        // one phase and does not work through the breaks and sessions that would have fitted in.
        rig.run(500ms);
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(rig.ends, (QList<PhaseEnd>{{QStringLiteral("Focus session done"),
                                             QStringLiteral("Take a 5 minute break")}}));
        QCOMPARE(rig.timer.phase(), FocusPhase::shortBreak);
        QVERIFY(!rig.timer.running());
        QVERIFY(rig.timer.isFresh());
        // The break stands ready but has not been started, so another hour ends nothing.
        rig.run(1h);
        QCOMPARE(rig.ends.size(), 1);
        QCOMPARE(rig.timer.phase(), FocusPhase::shortBreak);
    }

    void aClockSetBackLengthensThePhase()
    {
        Rig rig;
        rig.timer.start();
        rig.run(100s);
        QCOMPARE(rig.timer.remaining(), qint64(1400));
        rig.clock.jumpWall(-60s);
        rig.run(500ms);
        // The end is tied to the wall clock: 1400 s and the 60 s set back make 1460, and the half
        // second run since is rounded up again.
        QCOMPARE(rig.timer.remaining(), qint64(1460));
    }

    void hugeLengthsRunAndEnd()
    {
        QSettings().setValue(kPreset, QStringLiteral("custom"));
        QSettings().setValue(kCustomFocus, QStringLiteral("9223372036854775807"));
        QSettings().setValue(kCustomBreak, QStringLiteral("9223372036854775807"));
        Rig rig;
        // Held as a 64-bit number so that the products with 60 and 3 below are computed in 64
        // bits.
        const qint64 max = FocusTimer::kMaxMinutes;
        rig.timer.start();
        rig.run(1s);
        QCOMPARE(rig.timer.remaining(), max * 60 - 1);
        for (int session = 1; session <= 4; ++session) {
            // In the first round the timer is already running and this changes nothing. In the
            // later rounds it starts the waiting focus phase.
            rig.timer.start();
            // Jumps over the whole phase at once, since stepping through it 500 ms at a time would
            // take far too many steps. The run() after it delivers the tick that notices the end.
            rig.clock.jumpWall(std::chrono::seconds(rig.timer.remaining()));
            rig.run(500ms);
            QCOMPARE(rig.timer.remaining(), session == 4 ? max * 3 * 60 : max * 60);
            rig.timer.start();
            rig.clock.jumpWall(std::chrono::seconds(rig.timer.total()));
            rig.run(500ms);
        }
        QCOMPARE(rig.ends.size(), 8);
        // Focus ends sit at the even positions 0, 2, 4 and 6, so entry 6 is the end of the fourth
        // session, which leads to the long break.
        QCOMPARE(rig.ends.at(6).detail, QStringLiteral("Take a %1 minute break").arg(max * 3));
    }

    void choosingAPresetStartsOver()
    {
        Rig rig;
        rig.runPhase();
        rig.runPhase(); // now session 2
        rig.timer.start();
        rig.run(5s);
        QCOMPARE(rig.timer.session(), 2);

        rig.timer.setPreset(FocusPreset::classic); // the one already chosen
        QVERIFY(!rig.timer.running());
        QCOMPARE(rig.timer.session(), 1);
        QCOMPARE(rig.timer.phase(), FocusPhase::focus);
        QVERIFY(rig.timer.isFresh());
        QCOMPARE(rig.clock.pendingTimers(), 0);
        // The settings were empty at the start, so the key is there only because setPreset()
        // writes it even for the preset already in use.
        QCOMPARE(QSettings().value(kPreset).toString(), QStringLiteral("classic"));
    }

    void customLengths_data()
    {
        QTest::addColumn<FocusPreset>("preset");
        QTest::addColumn<bool>("resets");
        QTest::newRow("another preset chosen") << FocusPreset::deep << false;
        QTest::newRow("custom chosen") << FocusPreset::custom << true;
    }

    void customLengths()
    {
        QFETCH(FocusPreset, preset);
        QFETCH(bool, resets);
        Rig rig;
        rig.timer.setPreset(preset);
        rig.timer.start();
        rig.run(5s);
        const qint64 before = rig.timer.remaining();

        // With custom chosen the running phase is dropped and 70 * 60 = 4200 s are set up. With
        // deep the length is only saved, and the phase runs on with 2995 s left.
        rig.timer.setCustomFocus(70);
        QCOMPARE(rig.timer.running(), !resets);
        QCOMPARE(rig.timer.remaining(), resets ? qint64(4200) : before);
        // Gives the custom row a running timer again, so that the break length has something to
        // stop. In the other row the timer still runs and this does nothing.
        rig.timer.start();
        rig.timer.setCustomBreak(12);
        QCOMPARE(rig.timer.running(), !resets);
        QCOMPARE(QSettings().value(kCustomFocus).toInt(), 70);
        QCOMPARE(QSettings().value(kCustomBreak).toInt(), 12);
    }

    void assignedLengthsStayInBounds_data()
    {
        QTest::addColumn<int>("assigned");
        QTest::addColumn<int>("kept");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -20 << 1;
        QTest::newRow("largest int") << INT_MAX << FocusTimer::kMaxMinutes;
        QTest::newRow("in range") << 120 << 120;
    }

    void assignedLengthsStayInBounds()
    {
        QFETCH(int, assigned);
        QFETCH(int, kept);
        Rig rig;
        // Custom has to be the chosen preset, or the time left would not follow the assigned focus
        // length.
        rig.timer.setPreset(FocusPreset::custom);
        rig.timer.setCustomFocus(assigned);
        rig.timer.setCustomBreak(assigned);
        QCOMPARE(rig.timer.customFocus(), kept);
        QCOMPARE(rig.timer.customBreak(), kept);
        QCOMPARE(rig.timer.remaining(), qint64(kept) * 60);
        // The bounded value is what gets saved, not the one assigned.
        QCOMPARE(QSettings().value(kCustomFocus).toInt(), kept);
    }

    void settingsAreReadBackByANewTimer()
    {
        {
            Rig rig;
            rig.timer.setCustomFocus(45);
            rig.timer.setCustomBreak(12);
            rig.timer.setPreset(FocusPreset::custom);
            rig.timer.start();
            rig.run(1min); // the running phase is not kept
        }
        // Makes sure the values are in the file before it is read directly below.
        QSettings().sync();
        QFile file(QSettings().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // Pins the text form on disk: the key with its dot, and the raw preset name. A failure
        // prints the whole file.
        QVERIFY2(stored.contains("focus.preset=custom\n"), stored.constData());
        QVERIFY2(stored.contains("focus.customFocus=45\n"), stored.constData());
        QVERIFY2(stored.contains("focus.customBreak=12\n"), stored.constData());

        Rig again;
        QCOMPARE(again.timer.preset(), FocusPreset::custom);
        QCOMPARE(again.timer.customFocus(), 45);
        QCOMPARE(again.timer.customBreak(), 12);
        // The full 45 minutes, not the 2640 s that the first timer had left after its minute.
        QCOMPARE(again.timer.remaining(), qint64(2700));
        QVERIFY(again.timer.isFresh());
        QCOMPARE(again.timer.session(), 1);
    }

    void resetFromABreak()
    {
        Rig rig;
        rig.runPhase();
        rig.timer.start();
        rig.run(30s);
        rig.timer.reset();
        QCOMPARE(rig.timer.phase(), FocusPhase::focus);
        QCOMPARE(rig.timer.session(), 1);
        QCOMPARE(rig.timer.remaining(), qint64(1500));
        QVERIFY(rig.timer.isFresh());
        // Only the focus phase that ran out was reported. Resetting in the middle of a break does
        // not count as its end.
        QCOMPARE(rig.ends.size(), 1);
    }

    void presetRawValues()
    {
        for (FocusPreset preset : FocusPresets::all())
            QCOMPARE(FocusPresets::fromRaw(FocusPresets::rawValue(preset)), preset);
        // The underscore is there because short is a C++ keyword, and it must not reach the stored
        // name.
        QCOMPARE(FocusPresets::rawValue(FocusPreset::short_), QStringLiteral("short"));
        QCOMPARE(FocusPresets::fromRaw(QStringLiteral("CLASSIC")), std::nullopt);
    }
};

KESTRUM_TEST_MAIN(FocusTimerTest)
#include "tst_focustimer.moc"
