/*
 * Checks the notch's outline at two levels: the shape, whose ears and corners give way when the
 * size is too small for them, and the root view, which turns the model's state into a size,
 * radius, opacity and shadow and animates towards them. Model and view share one clock moved by
 * hand, so a state change sets the target at once and the visible outline follows as the clock is
 * advanced.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "core/Prefs.h"
#include "notch/NotchModel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchShape.h"

#include <QSettings>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The areas beside the hardware notch leave a gap from 656 to 856, which gives the 200-point width
// expected below; the inset gives the height of 32. Without them the 190 x 24 notch applies.
ScreenInfo screen(bool hardwareNotch)
{
    ScreenInfo info;
    info.frame = QRectF(0, 0, 1512, 982);
    if (hardwareNotch) {
        info.topInset = 32;
        info.auxiliaryTopLeft = QRectF(0, 0, 656, 32);
        info.auxiliaryTopRight = QRectF(856, 0, 656, 32);
    }
    return info;
}

} // namespace

class NotchShapeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The ear is capped at half the height. The radius must then fit both the height left under
    // the ear and half the width between the ears: 30 - 10 = 20 for the 200 x 30 notch, (50 - 2 *
    // 10) / 2 = 15 for the 50 x 300 one. At 200 x 12 the ear drops to 6, which leaves 6 for the
    // radius.
    void radiusShrinksToFit_data()
    {
        QTest::addColumn<double>("ear");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("effectiveEar");
        QTest::addColumn<double>("effectiveRadius");
        QTest::newRow("fits") << 10.0 << 8.0 << QSizeF(210, 32) << 10.0 << 8.0;
        QTest::newRow("too deep for a 30-point notch") << 10.0 << 22.0 << QSizeF(200, 30) << 10.0 << 20.0;
        QTest::newRow("too wide for a narrow notch") << 10.0 << 28.0 << QSizeF(50, 300) << 10.0 << 15.0;
        QTest::newRow("ear limited to half the height") << 10.0 << 8.0 << QSizeF(200, 12) << 6.0 << 6.0;
    }

    void radiusShrinksToFit()
    {
        QFETCH(double, ear);
        QFETCH(double, radius);
        QFETCH(QSizeF, size);
        QFETCH(double, effectiveEar);
        QFETCH(double, effectiveRadius);
        const NotchShape shape{ear, radius};
        QCOMPARE(shape.effectiveEar(size), effectiveEar);
        QCOMPARE(shape.effectiveRadius(size), effectiveRadius);
    }

    void outlineFlaresAtTheTopAndRoundsAtTheBottom()
    {
        // The size passed in includes the ears: 210 is a 190-point body with 10 points on each
        // side.
        const QPainterPath path = NotchShape{10, 8}.path(QSizeF(210, 32));
        QCOMPARE(path.boundingRect(), QRectF(0, 0, 210, 32));
        // Full width along the top edge, the body 10 points in from each side below the ears.
        QVERIFY(path.contains(QPointF(5, 0.5)));
        QVERIFY(path.contains(QPointF(205, 0.5)));
        QVERIFY(!path.contains(QPointF(5, 20)));
        QVERIFY(path.contains(QPointF(12, 20)));
        // The bottom corners are cut away, the middle of the bottom edge is not.
        QVERIFY(!path.contains(QPointF(10.5, 31.5)));
        QVERIFY(!path.contains(QPointF(199.5, 31.5)));
        QVERIFY(path.contains(QPointF(105, 31.5)));
    }

    void rootViewLook_data()
    {
        QTest::addColumn<bool>("hardwareNotch");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QString>("arrange");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("shadow");
        QTest::newRow("idle on a notched display") << true << true << "idle" << QSizeF(200, 32) << 10.0 << 1.0 << 0.0;
        QTest::newRow("idle, drawn notch") << false << true << "idle" << QSizeF(190, 24) << 8.0 << 1.0 << 0.0;
        // Transparent, yet it keeps its frame.
        QTest::newRow("idle, no drawn notch") << false << false << "idle" << QSizeF(190, 24) << 8.0 << 0.0 << 0.0;
        QTest::newRow("notched display ignores the drawn setting")
            << true << false << "idle" << QSizeF(200, 32) << 10.0 << 1.0 << 0.0;
        // A live activity is opaque even with the drawn notch off. Its width is the 190-point
        // notch plus two 88-point wings, 366.
        QTest::newRow("live wings") << false << false << "live" << QSizeF(366, 24) << 8.0 << 1.0 << 0.0;
        QTest::newRow("permission prompt") << false << true << "ask" << QSizeF(440, 84) << 22.0 << 1.0 << 0.0;
        QTest::newRow("toast") << false << true << "toast" << QSizeF(340, 72) << 22.0 << 1.0 << 0.45;
        // The open panel's empty panes ask for its least height: 32 + 120.
        QTest::newRow("open") << false << true << "open" << QSizeF(720, 152) << 28.0 << 1.0 << 0.45;
    }

    void rootViewLook()
    {
        QFETCH(bool, hardwareNotch);
        QFETCH(bool, drawn);
        QFETCH(QString, arrange);
        QFETCH(QSizeF, size);
        QFETCH(double, radius);
        QFETCH(double, opacity);
        QFETCH(double, shadow);

        // Stored before the model is built, since the target is read below without a turn of the
        // event loop in between.
        QSettings().setValue(QStringLiteral("notch.drawn"), drawn);
        ManualClock clock;
        NotchModel model(NotchGeometry(screen(hardwareNotch)), clock);
        NotchRootView view(model, {}, clock);
        // The width the outline is centred in: a 190-point notch with its ears is 210 wide and
        // starts at (780 - 210) / 2 = 285.
        view.resize(780, 322);
        if (arrange == QLatin1String("live"))
            model.setLive(LiveKind::music);
        else if (arrange == QLatin1String("ask"))
            model.setLive(LiveKind::claudeAsk);
        else if (arrange == QLatin1String("toast"))
            model.showToast(Toast(QStringLiteral("Saved"), QStringLiteral("On the Shelf")), std::nullopt);
        else if (arrange == QLatin1String("open"))
            model.open();

        // Read before the clock moves: the target holds the final look as soon as the model
        // changes, while current() still has to travel there.
        const NotchRootView::Look target = view.target();
        QCOMPARE(target.size, size);
        QCOMPARE(target.bottomRadius, radius);
        QCOMPARE(target.opacity, opacity);
        QCOMPARE(target.shadow, shadow);

        // Two seconds outlast the animation, so from here current() must have arrived at the
        // target.
        clock.advance(2s);
        QVERIFY(!view.animating());
        QCOMPARE(view.current().size, size);
        // The outline sits at the top centre, ears included; it vanishes with the notch.
        QCOMPARE(view.outlineRect(), QRectF((780 - size.width() - 20) / 2, 0, size.width() + 20, size.height()));
        // Zero opacity empties the path although outlineRect() keeps its full size, so the two
        // must not be used interchangeably to tell whether something is drawn.
        QCOMPARE(view.outline().isEmpty(), opacity == 0);
        QSettings().remove(QStringLiteral("notch.drawn"));
    }

    void openingSpringsTheOutlineFromTheNotchToThePanel()
    {
        ManualClock clock;
        NotchModel model(NotchGeometry(screen(true)), clock);
        NotchRootView view(model, {}, clock);
        view.resize(780, 322);
        QSignalSpy outline(&view, &NotchRootView::outlineChanged);
        model.open();
        QVERIFY(view.animating());
        clock.advance(100ms);
        const NotchRootView::Look midway = view.current();
        // After 100 ms both values must lie strictly between the idle look (200 wide, radius 10)
        // and the open one (720 wide, radius 28). A jump straight to the target would fail here.
        QVERIFY(midway.size.width() > 200 && midway.size.width() < 720);
        QVERIFY(midway.bottomRadius > 10 && midway.bottomRadius < 28);
        clock.advance(2s);
        QVERIFY(!view.animating());
        QCOMPARE(view.current().size, QSizeF(720, 152));
        QCOMPARE(view.current().bottomRadius, 28.0);
        // Counts the steps on the way: one signal at the start and one at the end would not be
        // enough.
        QVERIFY(outline.count() > 5);
        // At rest nothing ticks.
        QCOMPARE(clock.pendingTimers(), 0);
    }
};

KESTRUM_TEST_MAIN(NotchShapeTest)
#include "tst_notchshape.moc"
