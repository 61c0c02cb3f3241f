/*
 * Pins down how NotchGeometry sizes the notch and chooses a screen. Hand-built ScreenInfo values
 * cover displays with and without a camera housing, and the last test runs on the real QScreen of
 * the test session.
 */
#include "TestMain.h"
#include "notch/NotchGeometry.h"

class NotchGeometryTest : public QObject
{
    Q_OBJECT

    static ScreenInfo notched()
    {
        // The notch is the gap between the two top areas: 850 - 662 = 188 wide, and as high as the
        // inset, 32.
        ScreenInfo info;
        info.frame = QRectF(0, 0, 1512, 982);
        info.topInset = 32;
        info.auxiliaryTopLeft = QRectF(0, 0, 662, 32);
        info.auxiliaryTopRight = QRectF(850, 0, 662, 32);
        return info;
    }

    static ScreenInfo external(double menuBar)
    {
        ScreenInfo info;
        // Starts at x 1512, the right edge of the notched display, as in a side by side layout.
        info.frame = QRectF(1512, 0, 2560, 1440);
        info.menuBarThickness = menuBar;
        return info;
    }

private Q_SLOTS:
    void notchSize_data()
    {
        QTest::addColumn<ScreenInfo>("screen");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("hardware notch between the top areas") << notched() << QSizeF(188, 32);
        QTest::newRow("no panel") << external(0) << QSizeF(190, 24);
        // Without a hardware notch the width is 190 and the height is the panel's, but at least
        // 24: 22 gives 24, while 30 stays 30.
        QTest::newRow("thin panel") << external(22) << QSizeF(190, 24);
        QTest::newRow("thick panel") << external(30) << QSizeF(190, 30);
        ScreenInfo halfReported = notched();
        // With one area gone there is no gap to measure, so the inset of 32 is ignored as well and
        // the fallback size applies.
        halfReported.auxiliaryTopRight.reset();
        QTest::newRow("inset but one top area missing") << halfReported << QSizeF(190, 24);
    }

    void notchSize()
    {
        QFETCH(ScreenInfo, screen);
        QFETCH(QSizeF, size);
        QCOMPARE(NotchGeometry(screen).notchSize(), size);
    }

    void preferredScreen_data()
    {
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("chosen");
        // A notched display wins even when another one is the main screen.
        QTest::newRow("notched display listed second") << QList<ScreenInfo>{external(0), notched()} << 0 << 1;
        QTest::newRow("no notch: the main screen") << QList<ScreenInfo>{external(0), external(0), external(0)} << 2 << 2;
        QTest::newRow("no notch, no main: the first") << QList<ScreenInfo>{external(0), external(0)} << -1 << 0;
        // -1 means none, both as the main index and as the result.
        QTest::newRow("no screens") << QList<ScreenInfo>{} << -1 << -1;
    }

    void preferredScreen()
    {
        QFETCH(QList<ScreenInfo>, screens);
        QFETCH(int, main);
        QFETCH(int, chosen);
        QCOMPARE(NotchGeometry::preferredIndex(screens, main), chosen);
    }

    void linuxScreensHaveNoHardwareNotch()
    {
        QScreen* screen = NotchGeometry::preferredScreen();
        QVERIFY(screen);
        const NotchGeometry geometry(screen);
        QVERIFY(!geometry.hasNotch());
        QCOMPARE(geometry.notchSize().width(), 190.0);
        // Only a lower bound, since the height can follow the panel of whatever desktop runs the
        // test.
        QVERIFY(geometry.notchSize().height() >= 24);
    }
};

KESTRUM_TEST_MAIN(NotchGeometryTest)
#include "tst_notchgeometry.moc"
