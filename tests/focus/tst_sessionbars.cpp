/*
 * Checks how four session bars are filled from a session number, a phase and a progress value,
 * both as numbers and as painted pixels. One test feeds in fixed values, one takes them from a
 * real timer on a hand-driven clock, and one renders the widget and looks for the accent colour.
 * The timer and the bars do not know each other: the test reads the timer and hands the values
 * over, so the bars change only when it does so.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "focus/FocusTimer.h"
#include "focus/SessionBars.h"
#include "ui/Theme.h"

#include <QSettings>

using namespace std::chrono_literals;

namespace {

// Moves time and lets the timer's queued ticks run, as the event loop would.
void pass(ManualClock& clock, std::chrono::milliseconds span)
{
    clock.advance(span);
    QCoreApplication::sendPostedEvents();
}

// Runs whole phases until the timer stands at `session` in `phase`.
void runTo(FocusTimer& timer, ManualClock& clock, int session, FocusPhase phase)
{
    // The target has to be one the cycle reaches, with a session from 1 to 4, or the loop would
    // not end. If the timer already stands there, nothing is run.
    while (timer.session() != session || timer.phase() != phase) {
        timer.start();
        // Uses the time left, not the total, so a phase already under way can be finished too. The
        // extra second puts the clock past the end.
        pass(clock, std::chrono::seconds(timer.remaining()) + 1s);
    }
}

QImage rendered(SessionBars& bars)
{
    // The size hint gives the widget the size for which the pixel positions in the tests are
    // meant.
    bars.resize(bars.sizeHint());
    QImage image(bars.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // The flags leave out the window background, so pixels the bars do not paint keep the black
    // fill.
    bars.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

bool isLive(const QColor& pixel)
{
    return qAbs(pixel.red() - Theme::live().red()) < 8 && qAbs(pixel.green() - Theme::live().green()) < 8 &&
           qAbs(pixel.blue() - Theme::live().blue()) < 8;
}

} // namespace

class SessionBarsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings().clear(); }

    void fills_data()
    {
        QTest::addColumn<int>("session");
        QTest::addColumn<FocusPhase>("phase");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QList<double>>("fills");
        QTest::newRow("fresh session 1") << 1 << FocusPhase::focus << 0.0 << QList<double>{0, 0, 0, 0};
        QTest::newRow("session 1 a third done") << 1 << FocusPhase::focus << 1.0 / 3 << QList<double>{1.0 / 3, 0, 0, 0};
        // In a break the session before it counts as done: bar 2 is full although the progress is
        // 0.
        QTest::newRow("break after session 2") << 2 << FocusPhase::shortBreak << 0.0 << QList<double>{1, 1, 0, 0};
        QTest::newRow("session 4 at half") << 4 << FocusPhase::focus << 0.5 << QList<double>{1, 1, 1, 0.5};
        QTest::newRow("long break") << 4 << FocusPhase::longBreak << 0.0 << QList<double>{1, 1, 1, 1};
        QTest::newRow("clock set back: more left than the phase") << 3 << FocusPhase::focus << -0.4
                                                                  << QList<double>{1, 1, 0, 0};
        // Progress above 1 is cut to a full bar and does not run over into bar 3.
        QTest::newRow("past the end") << 2 << FocusPhase::focus << 1.7 << QList<double>{1, 1, 0, 0};
        // Without a usable number the current bar stays empty, while the finished one before it
        // stays full.
        QTest::newRow("not a number") << 2 << FocusPhase::focus << qQNaN() << QList<double>{1, 0, 0, 0};
    }
    void fills()
    {
        QFETCH(int, session);
        QFETCH(FocusPhase, phase);
        QFETCH(double, progress);
        QFETCH(QList<double>, fills);
        SessionBars bars(session, phase, progress);
        // Bars are counted from 1, the list from 0.
        for (int bar = 1; bar <= 4; ++bar)
            QCOMPARE(bars.fill(bar), fills[bar - 1]);
    }

    void followsTheTimerThroughACycle()
    {
        ManualClock clock;
        FocusTimer timer(clock);
        SessionBars bars;
        // Progress is the part of the phase already gone: 750 s left of 1500 give 0.5. The lower
        // limit of 1 keeps the division from having a zero below.
        auto show = [&] {
            bars.setValues(timer.session(), timer.phase(),
                           1.0 - double(timer.remaining()) / double(std::max<qint64>(timer.total(), 1)));
        };
        runTo(timer, clock, 4, FocusPhase::focus);
        timer.start();
        pass(clock, std::chrono::seconds(timer.total() / 2));
        show();
        QCOMPARE(bars.fill(3), 1.0);
        QCOMPARE(bars.fill(4), 0.5);
        runTo(timer, clock, 4, FocusPhase::longBreak);
        show();
        QCOMPARE(bars.fill(4), 1.0);
        runTo(timer, clock, 1, FocusPhase::focus);
        show();
        for (int bar = 1; bar <= 4; ++bar)
            QCOMPARE(bars.fill(bar), 0.0);

        // The wall clock set back while running: more time left than the phase lasts.
        timer.start();
        pass(clock, 60s);
        // After 60 s about 1440 s are left, and setting the clock back by 600 s makes that about
        // 2040 of 1500. The progress turns negative, near -0.36, and must show as an empty bar.
        clock.setNow(clock.now().addSecs(-600));
        pass(clock, 1s);
        QVERIFY(timer.remaining() > timer.total());
        show();
        QCOMPARE(bars.fill(1), 0.0);
    }

    void drawnFillStaysInsideItsBar()
    {
        // Fill drawn for session 2 at a half; nothing of the accent left of bar 2 or beyond
        // its middle, and nothing at all drawn for a fill below zero.
        SessionBars half(2, FocusPhase::focus, 0.5);
        QImage image = rendered(half);
        const QRect bar2 = SessionBars::barRect(2);
        QVERIFY(isLive(image.pixelColor(bar2.left() + 5, 3)));
        // Sixteen pixels in lies beyond the half that is filled, while five pixels in, checked
        // above, lies within it.
        QVERIFY(!isLive(image.pixelColor(bar2.left() + 16, 3)));
        QVERIFY(isLive(image.pixelColor(SessionBars::barRect(1).center())));
        QVERIFY(!isLive(image.pixelColor(SessionBars::barRect(1).right() + 3, 3))); // the gap

        SessionBars back(2, FocusPhase::focus, -0.5);
        image = rendered(back);
        // Scans the full width after bar 1, so a fill drawn backwards into the gap or into later
        // bars would show up.
        for (int x = SessionBars::barRect(1).right() + 1; x < image.width(); ++x)
            QVERIFY2(!isLive(image.pixelColor(x, 3)), qPrintable(QString::number(x)));
        QCOMPARE(back.sizeHint(), QSize(106, 6));
    }
};

KESTRUM_TEST_MAIN(SessionBarsTest)
#include "tst_sessionbars.moc"
