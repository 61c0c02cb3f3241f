/*
 * Tests the orb and the breathing dot in two ways. The drawing itself is checked through the
 * static LayerAnimation::shapes, which turns a kind, a size and a time in seconds into a list of
 * shapes without a widget or a clock. The live marks are children of one shared window and run on
 * a manual clock: a test shows them, advances the clock and reads their phase, build key, pixels
 * or the clock's pending timers. init shows the window before each test, and cleanup deletes the
 * marks and checks that no timer outlives them.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "ui/BreathDot.h"
#include "ui/MarkTicker.h"
#include "ui/Orb.h"
#include "ui/Theme.h"

#include <QImage>

using namespace std::chrono_literals;
using Kind = LayerAnimation::Kind;
using Shape = LayerAnimation::Shape;

namespace {

// Paints the mark alone over black. DrawChildren without the background flag keeps black wherever
// the mark draws nothing, which the pixel checks rely on.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Allows a millionth on each axis, since positions worked out on a circle carry small rounding
// errors.
bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

} // namespace

// Lets Kind be a test data column, for addColumn and QFETCH. It has to stand at global scope,
// outside the namespace above.
Q_DECLARE_METATYPE(Kind)

// The orb and the breathing dot on a manual clock: what they draw at a moment, when their
// motion restarts, and that the one frame ticker runs only while a moving mark shows.
class LayerAnimationTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    // Parent and owner of the marks the tests create. Like the clock it lives through all the
    // tests, and the clock is not set back between them, so tests compare phases and not absolute
    // times.
    QWidget window;

private Q_SLOTS:
    void init()
    {
        // A child counts as visible only while its parent is, so the window must be up before a
        // test shows a mark.
        window.resize(200, 60);
        window.show();
    }
    void cleanup()
    {
        // Runs after a failed test too, so marks left behind by an early return do not reach the
        // next one. Only direct children are listed: a list holding both a mark and its own child
        // would delete that child twice.
        qDeleteAll(window.findChildren<LayerAnimation*>(Qt::FindDirectChildrenOnly));
        // Deleting the last mark must also have stopped the shared ticker.
        QCOMPARE(clock.pendingTimers(), 0);
        QVERIFY(!MarkTicker::runs(clock));
    }

    void sameLookKeepsThePhase_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("restarts");
        // The dot under test starts as a breath in the live colour, not paused, 16 wide. Each
        // further row changes exactly one of these, and each such change must restart the motion.
        QTest::newRow("the same values") << Kind::breath << Palette::live() << false << 16 << false;
        QTest::newRow("a new tint") << Kind::breath << Theme::breakTint() << false << 16 << true;
        QTest::newRow("paused") << Kind::breath << Palette::live() << true << 16 << true;
        QTest::newRow("a new size") << Kind::breath << Palette::live() << false << 12 << true;
        QTest::newRow("another kind") << Kind::orb << Palette::live() << false << 16 << true;
    }
    void sameLookKeepsThePhase()
    {
        QFETCH(Kind, kind);
        QFETCH(QColor, colour);
        QFETCH(bool, paused);
        QFETCH(int, side);
        QFETCH(bool, restarts);
        auto* dot = new BreathDot(Palette::live(), false, 16, clock, &window);
        dot->show();
        const QString first = dot->buildKey();
        QVERIFY(!first.isEmpty());
        clock.advance(1500ms);
        QCOMPARE(dot->phase(), 1500ms);
        // The wings set the same look over and over; only a change rebuilds.
        for (int i = 0; i < 5; ++i)
            dot->setSpec(kind, colour, paused);
        // In the rows with side 16 this sets the size the dot already has, which must not count as
        // a change.
        dot->setFixedSize(side, side);
        // The clock has not moved since 1500 ms, so a phase of 0 can only come from a rebuild.
        QCOMPARE(dot->phase(), restarts ? 0ms : 1500ms);
        // The key must change exactly when the motion restarts.
        QCOMPARE(dot->buildKey() != first, restarts);
        // Time runs on from either state: 0 + 100 after a restart, 1500 + 100 without one.
        clock.advance(100ms);
        QCOMPARE(dot->phase(), restarts ? 100ms : 1600ms);
    }

    void orbRepeatedlyUpdatedKeepsItsSpin()
    {
        auto* orb = new Orb(false, clock, &window);
        orb->show();
        clock.advance(700ms);
        // Setting the state it already has must not send the satellite back to the top, however
        // often it happens.
        for (int i = 0; i < 100; ++i)
            orb->setAsking(false);
        QCOMPARE(orb->phase(), 700ms);
        // A real change of state restarts the motion and swaps the colour, but leaves the size
        // alone.
        orb->setAsking(true);
        QCOMPARE(orb->phase(), 0ms);
        QCOMPARE(orb->color(), Palette::warn());
        QCOMPARE(orb->size(), QSize(16, 16));
    }

    void zeroWidthBuildsNothing()
    {
        auto* dot = new BreathDot(Palette::live(), false, 0, clock, &window);
        dot->show();
        // A shown mark without any width has no key and no shapes, and it must not keep the ticker
        // running.
        QVERIFY(dot->buildKey().isEmpty());
        QVERIFY(dot->shapes().isEmpty());
        QVERIFY(!dot->ticking());
        QCOMPARE(clock.pendingTimers(), 0);
        // These 300 ms pass while nothing is built. The phase counts from the build that the new
        // size triggers, so it is 0 below and not 300.
        clock.advance(300ms);
        dot->setFixedSize(12, 12);
        QVERIFY(!dot->buildKey().isEmpty());
        QCOMPARE(dot->phase(), 0ms);
        QVERIFY(dot->ticking());
    }

    // One timer for every moving mark that shows, none once none does.
    void oneTickerOnlyWhileAMarkMoves()
    {
        auto* first = new Orb(false, clock, &window);
        auto* second = new Orb(true, clock, &window);
        auto* dot = new BreathDot(Palette::live(), false, 16, clock, &window);
        QCOMPARE(clock.pendingTimers(), 0); // built, not shown
        first->show();
        second->show();
        dot->show();
        QCOMPARE(clock.pendingTimers(), 1);
        QVERIFY(MarkTicker::runs(clock));

        // The dot stays visible but drops out of the ticker; the two orbs keep it going.
        dot->setLook(Palette::live(), true); // a paused dot is still
        QVERIFY(!dot->ticking());
        first->hide();
        QCOMPARE(clock.pendingTimers(), 1);
        // Deleted while still showing, so the destructor path has to sign it off as well. With the
        // first orb hidden and the dot paused, nothing moves any more.
        delete second;
        QCOMPARE(clock.pendingTimers(), 0);
        first->show();
        QCOMPARE(clock.pendingTimers(), 1);
        // Hiding what holds them hides the marks too.
        window.hide();
        QCOMPARE(clock.pendingTimers(), 0);
        window.show();
        // The first orb was never hidden by itself, so it comes back with the window and needs the
        // ticker again.
        QCOMPARE(clock.pendingTimers(), 1);
        // The dot moves again and joins the timer already running instead of starting a second
        // one.
        dot->setLook(Palette::live(), false);
        QCOMPARE(clock.pendingTimers(), 1);
        delete first;
        delete dot;
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void breathDrawing_data()
    {
        // The expected numbers follow from the side. The ring is at most side - 1.5 across (14.5
        // for 16, 10.5 for 12), and the dot is half the side, scaled between 0.55 and 1.15.
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("ring");
        QTest::addColumn<double>("ringOpacity");
        QTest::addColumn<double>("dot");
        QTest::addColumn<double>("dotOpacity");
        QTest::addColumn<double>("glow");
        // Breathing in from half size; full after 4 s; back at the start after 8.
        QTest::newRow("16, start") << 16 << false << 0.0 << 14.5 * 0.5 << 0.0 << 8 * 0.55 << 1.0 << 4 * 0.55;
        QTest::newRow("16, 4 s in") << 16 << false << 4.0 << 14.5 << 0.5 << 8 * 1.15 << 1.0 << 4 * 1.15;
        QTest::newRow("16, 8 s in") << 16 << false << 8.0 << 14.5 * 0.5 << 0.0 << 8 * 0.55 << 1.0 << 4 * 0.55;
        // Halfway in time is halfway in every value: ring (0.5 + 1) / 2 = 0.75, its opacity 0.25,
        // dot and glow (0.55 + 1.15) / 2 = 0.85.
        QTest::newRow("16, 2 s in: halfway") << 16 << false << 2.0 << 14.5 * 0.75 << 0.25 << 8 * 0.85 << 1.0 << 4 * 0.85;
        // The glow starts from 4 at this side too; it does not shrink with the mark.
        QTest::newRow("12, 4 s in") << 12 << false << 4.0 << 10.5 << 0.5 << 6 * 1.15 << 1.0 << 4 * 1.15;
        // At rest the ring is there but fully transparent, and the dot is 8 * 0.8 = 6.4 across,
        // fainter and without a glow.
        QTest::newRow("16, paused") << 16 << true << 3.0 << 14.5 << 0.0 << 8 * 0.8 << 0.6 << 0.0;
    }
    void breathDrawing()
    {
        QFETCH(int, side);
        QFETCH(bool, paused);
        QFETCH(double, t);
        QFETCH(double, ring);
        QFETCH(double, ringOpacity);
        QFETCH(double, dot);
        QFETCH(double, dotOpacity);
        QFETCH(double, glow);
        const QList<Shape> shapes = LayerAnimation::shapes(Kind::breath, paused, QSizeF(side, side), t);
        // Both shapes are expected even when one is invisible, ring first and dot second; the
        // checks below index them by that order.
        QCOMPARE(shapes.size(), 2);
        QVERIFY(shapes[0].ring);
        QVERIFY(near(shapes[0].centre, QPointF(side / 2.0, side / 2.0)));
        QCOMPARE(shapes[0].diameter, ring);
        QCOMPARE(shapes[0].opacity, ringOpacity);
        QVERIFY(!shapes[1].ring);
        QCOMPARE(shapes[1].diameter, dot);
        QCOMPARE(shapes[1].opacity, dotOpacity);
        QCOMPARE(shapes[1].glow, glow);
    }

    void orbDrawing_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QPointF>("satellite");
        // Straight above the centre, then clockwise on screen: right, below, left.
        QTest::newRow("start") << 0.0 << QPointF(8, 1.5);
        // One turn takes 1.1 s on a circle of radius 6.5 about (8, 8), so a quarter turn ends at x
        // = 8 + 6.5 = 14.5. With y growing downwards, the start at 8 - 6.5 = 1.5 is the top.
        QTest::newRow("a quarter turn") << 1.1 / 4 << QPointF(14.5, 8);
        QTest::newRow("half a turn") << 1.1 / 2 << QPointF(8, 14.5);
        QTest::newRow("three quarters") << 1.1 * 3 / 4 << QPointF(1.5, 8);
        QTest::newRow("a full turn") << 1.1 << QPointF(8, 1.5);
    }
    void orbDrawing()
    {
        QFETCH(double, t);
        QFETCH(QPointF, satellite);
        const QList<Shape> shapes = LayerAnimation::shapes(Kind::orb, false, QSizeF(16, 16), t);
        QCOMPARE(shapes.size(), 2);
        QVERIFY(near(shapes[0].centre, QPointF(8, 8)));
        QCOMPARE(shapes[0].diameter, 6.0);
        QCOMPARE(shapes[0].glow, 3.0);
        // near only answers yes or no, so the message carries the position that was found.
        QVERIFY2(near(shapes[1].centre, satellite),
                 qPrintable(QStringLiteral("%1, %2").arg(shapes[1].centre.x()).arg(shapes[1].centre.y())));
        QCOMPARE(shapes[1].diameter, 3.0);
        QCOMPARE(shapes[1].glow, 0.0);
    }

    void askingOrbPulses()
    {
        const auto at = [](double t) { return LayerAnimation::shapes(Kind::orbAsking, false, QSizeF(16, 16), t); };
        QCOMPARE(at(0).size(), 1); // no satellite
        QCOMPARE(at(0)[0].diameter, 6.0);
        // The pulse takes 1.2 s and peaks in the middle at 6 * 1.35 = 8.1, with the glow growing
        // by the same factor.
        QCOMPARE(at(0.6)[0].diameter, 6 * 1.35);
        QCOMPARE(at(0.6)[0].glow, 3 * 1.35);
        QCOMPARE(at(1.2)[0].diameter, 6.0);
        // A quarter of the way in, the size only has to lie between the two ends; the exact easing
        // is left open.
        QVERIFY(at(0.3)[0].diameter > 6.0 && at(0.3)[0].diameter < 6 * 1.35);
    }

    // What reaches the screen: the orb's colour at its centre, its satellite moving frame by frame.
    void paintsOnlyInItsColourAndMoves()
    {
        auto* orb = new Orb(false, clock, &window);
        orb->show();
        const QImage start = rendered(*orb);
        QCOMPARE(start.pixel(8, 8), Palette::agent().rgb());
        // The satellite is 3 across and centred on (8, 1.5), so it covers rows 0 to 2 here and
        // columns 13 to 15 once it reaches (14.5, 8).
        QVERIFY(start.pixelColor(8, 1).red() > 120); // the satellite above
        QVERIFY(start.pixelColor(14, 8).red() < 60); // only the glow's edge on the right
        clock.advance(275ms);                        // a quarter turn
        const QImage later = rendered(*orb);
        QVERIFY(later.pixelColor(14, 8).red() > 120); // now on the right
        QVERIFY(later.pixelColor(8, 1).red() < 60);

        orb->setAsking(true);
        QCOMPARE(rendered(*orb).pixel(8, 8), Palette::warn().rgb());
    }

    // A large orb on an empty card: the whole drawing scaled about the centre, the same motion.
    void scaledOrb()
    {
        auto* orb = new Orb(false, clock, &window);
        orb->setFixedSize(48, 48);
        // At 2.2 the dot's radius is 6.6, and the satellite's centre lies 6.5 * 2.2 = 14.3 out
        // with a radius of 3.3, so it ends 17.6 from the centre, within the 24 available.
        orb->setScale(2.2);
        orb->show();
        const QImage start = rendered(*orb);
        QCOMPARE(start.pixel(24, 24), Palette::agent().rgb());
        QCOMPARE(start.pixel(24 + 5, 24), Palette::agent().rgb()); // the dot is 13.2 points across
        QVERIFY(start.pixelColor(24, 24 - 14).red() > 120);       // the satellite, 14.3 points above
        // The dot ends at 6.6 and the satellite begins at 11, so 9 above the centre at most the
        // glow is seen.
        QVERIFY(start.pixelColor(24, 24 - 9).red() < 110);        // the space between them
        // The glow stays inside the frame: its edges are black.
        QCOMPARE(start.pixel(0, 24), QColor(Qt::black).rgb());
        QCOMPARE(start.pixel(47, 24), QColor(Qt::black).rgb());
        const QString key = orb->buildKey();
        clock.advance(550ms); // half a turn
        QVERIFY(rendered(*orb).pixelColor(24, 24 + 14).red() > 120);
        // Moving on by some frames changes only the phase; a new key would mean a rebuild and a
        // restarted motion.
        QCOMPARE(orb->buildKey(), key);
    }
};

KESTRUM_TEST_MAIN(LayerAnimationTest)
#include "tst_layeranimation.moc"
