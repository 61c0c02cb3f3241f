/*
 * Drives the focus pane as a user would, with mouse clicks on its buttons, and compares what it
 * shows with the state of its FocusTimer. Rig ties a manual clock, a timer and a pane together;
 * its helpers advance the clock and then deliver the queued events, so minutes pass without
 * waiting. The pane and timer also start from values in QSettings, which are cleared before each
 * test, so a test that needs stored values writes them before it builds its Rig. The last tests
 * look at the ring itself, by its pixels and by the movement of its arc.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "focus/FocusPane.h"
#include "focus/FocusRing.h"
#include "focus/FocusTimer.h"
#include "focus/MinuteStepper.h"
#include "focus/PresetPicker.h"
#include "focus/SessionBars.h"
#include "focus/StepperButton.h"
#include "ui/PillButton.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QSettings>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

// A timer and its pane on a clock of the test's own, shown offscreen.
struct Rig
{
    // The order of these members matters: the timer is built from the clock, and the pane from
    // both. Members are destroyed in reverse, so the clock also outlives the two that were given
    // it.
    ManualClock clock;
    FocusTimer timer{clock};
    FocusPane pane{timer, clock};

    Rig()
    {
        pane.resize(676, 216);
        pane.show();
    }

    // Moves time and lets the timer's queued ticks run, as the event loop would.
    void pass(std::chrono::milliseconds span)
    {
        // Goes in steps of at most half a second and delivers events after each, so 1200 ms
        // becomes 500, 500 and 200. One big jump would give the timer and the pane a single chance
        // to react. A span of zero does nothing.
        for (auto done = 0ms; done < span;) {
            const auto step = std::min<std::chrono::milliseconds>(500ms, span - done);
            clock.advance(step);
            QCoreApplication::sendPostedEvents();
            done += step;
        }
    }
    // Takes a stopped timer through its current phase in one jump and leaves it at the start of
    // the next, not running. The extra second puts the clock clearly past the end: a 25 minute
    // focus advances 1501 s.
    void runPhase()
    {
        timer.start();
        clock.advance(std::chrono::seconds(timer.remaining()) + 1s);
        QCoreApplication::sendPostedEvents();
    }
    void click(QWidget* widget, QPoint at = {})
    {
        // A null point stands for the middle of the widget. QPoint(0, 0) is null too, so the top
        // left corner cannot be asked for.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
    void choose(FocusPreset preset)
    {
        // Aims at the segment's own rectangle, so the picker's hit testing is exercised as well as
        // the choice.
        click(pane.picker(), pane.picker()->segmentRect(preset).center().toPoint());
    }
};

QString text(const QLabel* label)
{
    return label->text();
}

} // namespace

class FocusPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a preset stored by one
    // cannot leak into the next.
    void init() { QSettings().clear(); }

    void statesOfTheTimer_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("note");
        QTest::newRow("fresh session 1") << "fresh" << "Start focus" << "Focus" << false << "25:00"
                                         << "Session 1 of 4. A long break comes after the fourth.";
        QTest::newRow("running") << "running" << "Pause" << "Focus" << true << "24:55"
                                 << "Session 1 of 4. A long break comes after the fourth.";
        QTest::newRow("paused") << "paused" << "Resume" << "Paused" << true << "24:55"
                                << "Session 1 of 4. A long break comes after the fourth.";
        QTest::newRow("fresh short break of session 1")
            << "break1" << "Start break" << "Break" << false << "05:00"
            << "Step away from the screen. Session 2 is next.";
        // Fresh phases differ here: in session 1 there is nothing to go back from and reset is
        // off, while from session 2 on the finished sessions can still be reset.
        QTest::newRow("fresh session 2") << "session2" << "Start focus" << "Focus" << true << "25:00"
                                         << "Session 2 of 4. A long break comes after the fourth.";
        QTest::newRow("short break after session 2") << "break2" << "Start break" << "Break" << true << "05:00"
                                                     << "Step away from the screen. Session 3 is next.";
        QTest::newRow("long break") << "long" << "Start break" << "Long break" << true << "15:00"
                                    << "Four sessions done. Take a proper rest.";
    }
    void statesOfTheTimer()
    {
        QFETCH(QString, state);
        QFETCH(QString, start);
        QFETCH(QString, phase);
        QFETCH(bool, reset);
        QFETCH(QString, time);
        QFETCH(QString, note);
        Rig rig;
        if (state == QLatin1String("running") || state == QLatin1String("paused")) {
            rig.click(rig.pane.startButton());
            rig.pass(5s);
            // The same button starts and pauses, so a second click stops the countdown at 24:55.
            if (state == QLatin1String("paused"))
                rig.click(rig.pane.startButton());
        } else if (state != QLatin1String("fresh")) {
            // Focus and break take turns, so one finished phase leads to the first break, two to
            // session 2 and three to the second break. Seven are four focus phases and the three
            // short breaks between them, which leads to the long break.
            const int phases = state == QLatin1String("break1")     ? 1
                               : state == QLatin1String("session2") ? 2
                               : state == QLatin1String("break2")   ? 3
                                                                    : 7;
            for (int i = 0; i < phases; ++i)
                rig.runPhase();
        }
        QCOMPARE(rig.pane.startButton()->text(), start);
        QCOMPARE(rig.pane.ring()->phaseLabel(), phase);
        QCOMPARE(rig.pane.ring()->timeText(), time);
        QCOMPARE(text(rig.pane.noteLabel()), note);
        QCOMPARE(rig.pane.resetButton()->isEnabled(), reset);
        QCOMPARE(rig.pane.resetButton()->opacity(), reset ? 1.0 : 0.4);
        // The arc shows only once some of the phase has passed.
        QCOMPARE(rig.pane.ring()->arcShown(), state == QLatin1String("running") || state == QLatin1String("paused"));
        // The colour follows the phase even while no arc is shown, so it is checked for the fresh
        // states too.
        QCOMPARE(rig.pane.ring()->arcColor(),
                 rig.timer.phase() == FocusPhase::focus ? Theme::live() : Theme::breakTint());
    }

    void buttonsDriveTheTimer()
    {
        Rig rig;
        // A click on a disabled button has no effect, so the timer must still be fresh for the
        // start that follows.
        rig.click(rig.pane.resetButton()); // off while fresh in session 1
        rig.click(rig.pane.startButton());
        QVERIFY(rig.timer.running());
        rig.pass(1s);
        QCOMPARE(rig.pane.ring()->timeText(), QStringLiteral("24:59"));
        rig.click(rig.pane.startButton());
        QVERIFY(!rig.timer.running());
        QCOMPARE(rig.pane.startButton()->text(), QStringLiteral("Resume"));
        rig.click(rig.pane.startButton());
        QVERIFY(rig.timer.running());
        // Reset is pressed while the countdown runs, so it has to stop the timer as well as
        // restore the full time.
        rig.click(rig.pane.resetButton());
        QVERIFY(rig.timer.isFresh());
        QCOMPARE(rig.pane.ring()->timeText(), QStringLiteral("25:00"));
        QCOMPARE(rig.pane.startButton()->text(), QStringLiteral("Start focus"));
        QVERIFY(!rig.pane.resetButton()->isEnabled());
    }

    void barsFollowTheTimer()
    {
        Rig rig;
        // Six phases are three focus phases and their three short breaks.
        for (int i = 0; i < 6; ++i) // up to session 4's focus
            rig.runPhase();
        rig.timer.start();
        // Half of 1500 s is 750 s, which should fill bar 4 by half while bar 3, a finished
        // session, stays full. Bars are counted from 1.
        rig.pass(std::chrono::seconds(rig.timer.total() / 2));
        SessionBars* bars = rig.pane.bars();
        QCOMPARE(bars->fill(3), 1.0);
        QCOMPARE(bars->fill(4), 0.5);
        rig.pass(std::chrono::seconds(rig.timer.remaining()) + 1s);
        QCOMPARE(rig.timer.phase(), FocusPhase::longBreak);
        // The bars stay full through the long break and empty only when it ends and session 1
        // begins again.
        QCOMPARE(bars->fill(4), 1.0);
        rig.runPhase();
        QCOMPARE(rig.timer.session(), 1);
        for (int bar = 1; bar <= 4; ++bar)
            QCOMPARE(bars->fill(bar), 0.0);
    }

    void presets()
    {
        Rig rig;
        QCOMPARE(text(rig.pane.summary()), QStringLiteral("25 min focus, then a 5 min break"));
        QVERIFY(rig.pane.summary()->isVisible());
        QVERIFY(!rig.pane.focusStepper()->isVisible());
        rig.choose(FocusPreset::deep);
        QCOMPARE(rig.timer.preset(), FocusPreset::deep);
        QCOMPARE(text(rig.pane.summary()), QStringLiteral("50 min focus, then a 10 min break"));
        // Stored by name. The stepper tests write this same key to start a pane in custom mode.
        QCOMPARE(QSettings().value(QStringLiteral("focus.preset")).toString(), QStringLiteral("deep"));

        // Choosing the running preset again starts over.
        rig.click(rig.pane.startButton());
        rig.pass(3s);
        QVERIFY(!rig.timer.isFresh());
        // Picking the current preset is not ignored: it stops the running countdown and restores
        // the full 50 minutes.
        rig.choose(FocusPreset::deep);
        QVERIFY(rig.timer.isFresh());
        QVERIFY(!rig.timer.running());
        QCOMPARE(rig.pane.ring()->timeText(), QStringLiteral("50:00"));

        rig.choose(FocusPreset::custom);
        QVERIFY(!rig.pane.summary()->isVisible());
        QVERIFY(rig.pane.focusStepper()->isVisible());
        QVERIFY(rig.pane.breakStepper()->isVisible());
        // With nothing stored, custom starts at 30 and 5 minutes; it does not take over the 50 and
        // 10 of the preset chosen before it.
        QCOMPARE(rig.pane.focusStepper()->valueText(), QStringLiteral("30 min"));
        QCOMPARE(rig.pane.breakStepper()->valueText(), QStringLiteral("5 min"));

        QStringList titles;
        for (FocusPreset preset : FocusPresets::all())
            titles.append(PresetPicker::title(preset));
        // The extra parentheses keep the commas inside the braces from being read as macro
        // arguments.
        QCOMPARE(titles, (QStringList{"25 min", "50 min", "15 min", "Custom"}));
        // The picker keeps its natural size, whatever room it has.
        QCOMPARE(rig.pane.picker()->size(), rig.pane.picker()->sizeHint());
    }

    void steppers_data()
    {
        QTest::addColumn<bool>("focus");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("minusOn");
        QTest::addColumn<bool>("plusOn");
        QTest::addColumn<int>("afterMinus");
        QTest::addColumn<int>("afterPlus");
        // A step adds or takes 5 and does not snap to a multiple: 7 becomes 12, not 10. Downwards
        // 7 would give 2, which is held at the lowest value, 5.
        QTest::newRow("focus 7, off the step") << true << 7 << true << true << 5 << 12;
        // A stored value above the range is shown as it is and not cut to 120. Plus is off, and
        // minus takes 5 from it, giving 195.
        QTest::newRow("focus 200, above the range") << true << 200 << true << false << 195 << 200;
        QTest::newRow("focus 120, the top") << true << 120 << true << false << 115 << 120;
        QTest::newRow("focus 5, the bottom") << true << 5 << false << true << 5 << 10;
        // The break moves by 1 within 1 to 30, while the focus moves by 5 within 5 to 120. Where a
        // button is off, the value after its click equals the starting one.
        QTest::newRow("break 1, the bottom") << false << 1 << false << true << 1 << 2;
        QTest::newRow("break 30, the top") << false << 30 << true << false << 29 << 30;
    }
    void steppers()
    {
        QFETCH(bool, focus);
        QFETCH(int, from);
        QFETCH(bool, minusOn);
        QFETCH(bool, plusOn);
        QFETCH(int, afterMinus);
        QFETCH(int, afterPlus);
        const QString key = focus ? QStringLiteral("focus.customFocus") : QStringLiteral("focus.customBreak");
        // Both values have to be stored before the Rig is built, since its timer and pane start
        // from them.
        QSettings().setValue(QStringLiteral("focus.preset"), QStringLiteral("custom"));
        QSettings().setValue(key, from);
        // Each button gets a Rig of its own, so both steps start from the same value and plus does
        // not continue from the result of minus.
        for (const bool minus : {true, false}) {
            Rig rig;
            MinuteStepper* stepper = focus ? rig.pane.focusStepper() : rig.pane.breakStepper();
            QCOMPARE(stepper->valueText(), QStringLiteral("%1 min").arg(from));
            QCOMPARE(stepper->minus()->isEnabled(), minusOn);
            QCOMPARE(stepper->plus()->isEnabled(), plusOn);
            QCOMPARE(stepper->minus()->glyphColor(), minusOn ? Theme::text() : Theme::faint());
            // A running countdown, so that a step that stores shows by resetting it.
            rig.click(rig.pane.startButton());
            rig.pass(2s);
            StepperButton* button = minus ? stepper->minus() : stepper->plus();
            rig.click(button);
            const int expected = minus ? afterMinus : afterPlus;
            QCOMPARE(focus ? rig.timer.customFocus() : rig.timer.customBreak(), expected);
            QCOMPARE(stepper->valueText(), QStringLiteral("%1 min").arg(expected));
            const bool stepped = minus ? minusOn : plusOn;
            // A step that took effect resets the countdown. At 120 the plus button is off, so its
            // click changes nothing, the two seconds stay on the clock and the timer is not fresh.
            QCOMPARE(rig.timer.isFresh(), stepped);
            if (stepped)
                QCOMPARE(QSettings().value(key).toInt(), expected);
            // The minus step may have stored its result, and init() does not run between the two
            // passes, so the start value is put back for the plus one.
            QSettings().setValue(key, from);
        }
    }

    void customTwoHoursShowsThreeDigits()
    {
        QSettings().setValue(QStringLiteral("focus.preset"), QStringLiteral("custom"));
        QSettings().setValue(QStringLiteral("focus.customFocus"), 115);
        Rig rig;
        // One step from 115 reaches the top of the range, which also turns the button off.
        rig.click(rig.pane.focusStepper()->plus());
        QCOMPARE(rig.timer.customFocus(), 120);
        // Minutes are not folded into hours, so the text grows to three digits.
        QCOMPARE(rig.pane.ring()->timeText(), QStringLiteral("120:00"));
        QVERIFY(!rig.pane.focusStepper()->plus()->isEnabled());
        // 5999 s is 99 times 60 plus 59, the last time that fits in two digits of minutes.
        QCOMPARE(FocusRing::timeText(5999), QStringLiteral("99:59"));
        QCOMPARE(FocusRing::timeText(59), QStringLiteral("00:59"));
    }

    void arcGrowsClockwiseFromTheTop()
    {
        Rig rig;
        rig.click(rig.pane.startButton());
        // A quarter of the 1500 s focus is 375 s, so the arc should end at three o'clock.
        rig.pass(std::chrono::seconds(rig.timer.total() / 4));
        rig.clock.advance(1s); // the arc has caught up
        FocusRing* ring = rig.pane.ring();
        QCOMPARE(ring->drawnFraction(), 0.25);
        QImage image(ring->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // DrawChildren without DrawWindowBackground leaves the widget's own background out, so the
        // ring is painted straight on the black fill.
        ring->render(&image, {}, {}, QWidget::DrawChildren);
        // A point on the circle at a clock position (hours, from twelve, clockwise).
        auto at = [&](double hours) {
            // Twelve hours make a full turn, so 3 gives a quarter of it, pi / 2. Sine goes with x
            // and minus cosine with y, because y grows downwards in an image; 0 is then the top
            // and larger values run clockwise.
            const double angle = hours / 12 * 2 * std::numbers::pi;
            // The middle of the stroke, half a line width in from the edge, where the smoothing of
            // the line's borders does not change the colour.
            const double radius = FocusRing::kSide / 2.0 - FocusRing::kLineWidth / 2;
            const double c = FocusRing::kSide / 2.0;
            return image.pixelColor(int(std::lround(c + radius * std::sin(angle))),
                                    int(std::lround(c - radius * std::cos(angle))))
                .rgb();
        };
        // An eighth of the way round lies inside the quarter. The next two checks are at seven
        // eighths, which would be lit if the arc ran the other way, and at three eighths, which
        // would be lit if it went too far.
        QCOMPARE(at(1.5), Theme::live().rgb());      // half past one: lit
        QCOMPARE(at(10.5), Theme::grey(0.11).rgb()); // half past ten: the track
        QCOMPARE(at(4.5), Theme::grey(0.11).rgb());  // past a quarter
    }

    void arcFollowsOverHalfASecondThenRests()
    {
        Rig rig;
        rig.click(rig.pane.startButton());
        rig.pass(30s);
        // Longer than the half second a movement takes, so the arc is at rest at 30.6 s.
        rig.clock.advance(600ms);
        FocusRing* ring = rig.pane.ring();
        QVERIFY(!ring->animating());
        const double before = ring->drawnFraction();
        // One step takes the clock to 31.1 s and delivers the tick at its end, so the movement
        // begins at this very moment and the arc has not yet moved.
        rig.pass(500ms); // past the next whole second: the arc sets off
        QVERIFY(ring->animating());
        QCOMPARE(ring->drawnFraction(), before);
        rig.clock.advance(250ms);
        // Half of the 500 ms should bring it half of the way from the old place to the new one.
        const double halfway = before + (ring->fractionDone() - before) / 2;
        QVERIFY(qAbs(ring->drawnFraction() - halfway) < 1e-9);
        // Now 510 ms into the movement, just past its end. The clock is at 31.61 s, so no further
        // whole second has set off another one.
        rig.clock.advance(260ms);
        QCOMPARE(ring->drawnFraction(), ring->fractionDone());
        rig.clock.advance(20ms); // the frame after it arrived stops the frames
        QVERIFY(!ring->animating());

        // Paused, nothing moves and nothing ticks.
        rig.click(rig.pane.startButton());
        rig.clock.advance(600ms);
        QVERIFY(!ring->animating());
        // Counts what still waits on the shared clock, so neither the timer nor the ring may have
        // left a wake-up there.
        QCOMPARE(rig.clock.pendingTimers(), 0);
    }
};

KESTRUM_TEST_MAIN(FocusPaneTest)
#include "tst_focuspane.moc"
