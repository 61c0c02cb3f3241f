/*
 * Checks the screen arithmetic that decides where the notch panel goes, which areas around the
 * notch react to the pointer, and which display may carry it. Each function gets plain rectangles
 * or a list of screens and is compared with worked results, so no window is shown and no state
 * passes from one test to the next.
 */
#include "TestMain.h"
#include "shell/NotchPlacement.h"

namespace {

const QRectF kScreen(0, 0, 1512, 982);

// The 32-point top inset is what sets this display apart from an external one; x places it on the
// desktop.
ScreenInfo notched(double x = 0)
{
    ScreenInfo info;
    info.frame = QRectF(x, 0, 1512, 982);
    info.topInset = 32;
    return info;
}

ScreenInfo external(double x)
{
    ScreenInfo info;
    info.frame = QRectF(x, 0, 2560, 1440);
    return info;
}

} // namespace

class NotchPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The height is the notch height, taken as at least 32, plus the open height plus 40: 32 + 250
    // + 40 = 322. The width stays 780 and is centred, so x is (1512 - 780) / 2 = 366.
    void panelFrame_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<double>("openHeight");
        QTest::addColumn<QRectF>("frame");
        QTest::newRow("200 x 32 notch, 250 open") << kScreen << QSizeF(200, 32) << 250.0 << QRectF(366, 0, 780, 322);
        QTest::newRow("a low notch counts as 32") << kScreen << QSizeF(190, 24) << 250.0 << QRectF(366, 0, 780, 322);
        QTest::newRow("a taller pane") << kScreen << QSizeF(190, 24) << 400.0 << QRectF(366, 0, 780, 472);
        // The screen's own origin carries through: 1512 + (1920 - 780) / 2 = 2082, with the top
        // edge at 100.
        QTest::newRow("second screen") << QRectF(1512, 100, 1920, 1080) << QSizeF(190, 24) << 250.0
                                       << QRectF(2082, 100, 780, 322);
    }

    void panelFrame()
    {
        QFETCH(QRectF, screen);
        QFETCH(QSizeF, notch);
        QFETCH(double, openHeight);
        QFETCH(QRectF, frame);
        QCOMPARE(NotchPlacement::panelFrame(screen, notch, openHeight), frame);
    }

    void hotRect_data()
    {
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QRectF>("rect");
        // 228 wide and 40 high, its top 4 points above the screen's top edge.
        QTest::newRow("idle 200 x 32") << QSizeF(200, 32) << false << QRectF(642, -4, 228, 40);
        // Open, the margin is 10 points at each side and 6 below, against 14 and 4 for the idle
        // notch: 720 + 20 = 740 and 4 + 282 + 6 = 292.
        QTest::newRow("open 720 x 282") << QSizeF(720, 282) << true << QRectF(386, -4, 740, 292);
    }

    void hotRect()
    {
        QFETCH(QSizeF, shown);
        QFETCH(bool, open);
        QFETCH(QRectF, rect);
        QCOMPARE(NotchPlacement::hotRect(kScreen, shown, open), rect);
    }

    void dropZoneIsWiderAndDeeperThanTheClosedNotch()
    {
        // Centred on x = 756 and reaching 110 points below the 32-point notch: the bottom edge is
        // -4 + 146 = 142.
        QCOMPARE(NotchPlacement::dropZone(kScreen, 32), QRectF(396, -4, 720, 146));
    }

    // Left and top edges count as inside, right and bottom do not, unlike QRectF::contains, which
    // accepts points on its edges. Two screens side by side therefore never both claim their
    // shared edge.
    void containsExcludesTheFarEdges_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("top left corner") << QPointF(10, 20) << true;
        QTest::newRow("right edge") << QPointF(30, 25) << false;
        QTest::newRow("bottom edge") << QPointF(15, 30) << false;
        QTest::newRow("just inside") << QPointF(29.9, 29.9) << true;
        QTest::newRow("left of it") << QPointF(9.9, 25) << false;
    }

    void containsExcludesTheFarEdges()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        QCOMPARE(NotchPlacement::contains(QRectF(10, 20, 20, 10), point), inside);
    }

    void screenAt()
    {
        const QList<ScreenInfo> screens{notched(0), external(1512)};
        QCOMPARE(NotchPlacement::screenAt(screens, QPointF(5, 5)), 0);
        QCOMPARE(NotchPlacement::screenAt(screens, QPointF(1512, 0)), 1);
        // Half a point left of the second screen and below the first, which ends at 982, so no
        // screen matches.
        QCOMPARE(NotchPlacement::screenAt(screens, QPointF(1511.5, 990)), -1);
        QCOMPARE(NotchPlacement::screenAt({}, QPointF(0, 0)), -1);
    }

    void allowed_data()
    {
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<int>("candidate");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("result");
        const QList<ScreenInfo> mixed{notched(0), external(1512)};
        const QList<ScreenInfo> plain{external(0), external(2560)};
        QTest::newRow("no screen") << mixed << -1 << true << -1;
        QTest::newRow("drawn on: the external display") << mixed << 1 << true << 1;
        // With the drawn notch off, a display without a notch is refused once the list holds a
        // notched one; the last row accepts it because none does.
        QTest::newRow("drawn off: not beside a notched display") << mixed << 1 << false << -1;
        QTest::newRow("drawn off: the notched display") << mixed << 0 << false << 0;
        QTest::newRow("drawn off, no notch anywhere") << plain << 1 << false << 1;
    }

    void allowed()
    {
        QFETCH(QList<ScreenInfo>, screens);
        QFETCH(int, candidate);
        QFETCH(bool, drawn);
        QFETCH(int, result);
        QCOMPARE(NotchPlacement::allowed(screens, candidate, drawn), result);
    }
};

KESTRUM_TEST_MAIN(NotchPlacementTest)
#include "tst_notchplacement.moc"
