/*
 * Captures a real X screen and checks the pictures pixel by pixel. Coloured windows are put up
 * once at fixed places; a test then calls start(), plays the user's part with xdotool, and lets
 * answered() run the event loop until the image arrives. The image lands in m_answer, where no
 * value means no answer yet and a null image means the user cancelled. The tests share the windows
 * and one capture object, so each must end its capture before the next begins.
 */
#include "ForeignWindow.h"
#include "ShownWindows.h"
#include "TestMain.h"
#include "platform/ScreenOverlay.h"
#include "platform/X11ScreenCapture.h"

#include <QProcess>
#include <QScreen>

using Selection = ScreenCapture::Selection;

namespace {

const QColor kGreen(0x12, 0xAB, 0x34);
const QColor kBlue(0x20, 0x40, 0xC0);
const QColor kYellow(0xE0, 0xC0, 0x10);
const QColor kRed(0xC0, 0x20, 0x20);
const QColor kWhite(Qt::white); // Xvfb's root

// Other programs' windows: green, with blue in front of its lower right corner; and yellow,
// with a window of our own in front of it.
const QRect kGreenWindow(200, 150, 120, 90);
// Overlaps the green window in 260..319 by 200..239, so a click at 300, 230 has two candidates.
const QRect kBlueWindow(260, 200, 100, 80);
// Reaches 20 pixels past our own window on the left and top, so its pixel 2, 2 (screen 582, 382)
// stays yellow.
const QRect kYellowWindow(580, 380, 200, 150);
const QRect kOwnWindow(600, 400, 100, 100);

QColor onScreen(const QPoint& point)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, point.x(), point.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

// Blocks until xdotool has exited; false if it fails or cannot be started. The string is cut at
// single spaces, so commands can be chained, but a doubled space would become an empty argument.
bool xdotool(const QString& commands)
{
    return QProcess::execute(QStringLiteral("xdotool"), commands.split(QLatin1Char(' '))) == 0;
}

QString at(QPoint point)
{
    return QStringLiteral("mousemove %1 %2").arg(point.x()).arg(point.y());
}

} // namespace

class X11ScreenCaptureTest : public QObject
{
    Q_OBJECT

private:
    std::vector<std::unique_ptr<ForeignWindow>> m_windows;
    std::unique_ptr<QWidget> m_own;
    X11ScreenCapture m_capture;
    std::optional<QImage> m_answer;

    // Starts a capture on a settled screen: no overlay of an earlier one left in the picture.
    void start(Selection selection)
    {
        QTRY_VERIFY(shownWindows<ScreenOverlay>().isEmpty());
        QTRY_COMPARE(onScreen(kOwnWindow.center()), kRed);
        QTRY_COMPARE(onScreen(kGreenWindow.topLeft()), kGreen);
        // An answer left from an earlier capture would satisfy answered() at once.
        m_answer.reset();
        QVERIFY(m_capture.start(selection, [this](const QImage& image) { m_answer = image; }));
        QVERIFY(m_capture.running());
        if (selection == Selection::screen)
            return;
        QCOMPARE(shownWindows<ScreenOverlay>().size(), 1);
        // Input sent before the overlay is on screen could go to the windows beneath it.
        QVERIFY(QTest::qWaitForWindowExposed(shownWindows<ScreenOverlay>().first()));
    }

    void answered()
    {
        QTRY_VERIFY(m_answer.has_value());
        QVERIFY(!m_capture.running());
        QTRY_VERIFY(shownWindows<ScreenOverlay>().isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Each is on screen before the next is created, which puts blue in front of green.
        for (const auto& [rect, color] : {std::pair(kGreenWindow, kGreen), std::pair(kBlueWindow, kBlue),
                                          std::pair(kYellowWindow, kYellow)}) {
            m_windows.push_back(std::make_unique<ForeignWindow>(rect, color));
            QTRY_VERIFY(m_windows.back()->shown());
        }
        // Without a frame, the area painted red is exactly kOwnWindow.
        m_own = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        QPalette palette;
        palette.setColor(QPalette::Window, kRed);
        m_own->setPalette(palette);
        m_own->setAutoFillBackground(true);
        m_own->setGeometry(kOwnWindow);
        m_own->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_own.get()));
    }

    void theScreenIsGrabbedWithoutAsking()
    {
        start(Selection::screen);
        QVERIFY(!m_answer);                               // later, never from inside start()
        QVERIFY(shownWindows<ScreenOverlay>().isEmpty()); // nothing to point at
        answered();
        QScreen* screen = QGuiApplication::primaryScreen();
        // The image is in device pixels, geometry() in device-independent ones.
        QCOMPARE(m_answer->size(), screen->geometry().size() * screen->devicePixelRatio());
        QCOMPARE(m_answer->pixelColor(kGreenWindow.topLeft()), kGreen);
        QCOMPARE(m_answer->pixelColor(kGreenWindow.topLeft() - QPoint(1, 0)), kWhite);
        // QRect::bottomRight() is the last pixel inside, here 359, 279.
        QCOMPARE(m_answer->pixelColor(kBlueWindow.bottomRight()), kBlue);
        QCOMPARE(m_answer->pixelColor(kOwnWindow.center()), kRed);
        QCOMPARE(m_answer->pixelColor(1500, 900), kWhite);
    }

    void anAreaIsExactlyTheDraggedRectangle_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // Whatever the direction of the drag, the same corners must give the same 80 by 60
        // picture.
        QTest::newRow("down and right") << QPoint(180, 140) << QPoint(260, 200);
        QTest::newRow("up and left") << QPoint(260, 200) << QPoint(180, 140);
        QTest::newRow("down and left") << QPoint(260, 140) << QPoint(180, 200);
    }
    void anAreaIsExactlyTheDraggedRectangle()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        start(Selection::area);
        // The stop halfway, at 220, 170, makes the pointer move while the button is held, as in a
        // real drag.
        QVERIFY(xdotool(at(from) + QStringLiteral(" mousedown 1 ") + at((from + to) / 2) + QLatin1Char(' ') +
                        at(to) + QStringLiteral(" mouseup 1")));
        answered();
        // Screen pixels 180..259 by 140..199; the green window starts at 200, 150.
        QCOMPARE(m_answer->size(), QSize(80, 60));
        // Image pixel 19, 10 is screen pixel 199, 150, just left of the green window; 20, 9 is
        // just above it.
        QCOMPARE(m_answer->pixelColor(19, 10), kWhite);
        QCOMPARE(m_answer->pixelColor(20, 9), kWhite);
        QCOMPARE(m_answer->pixelColor(20, 10), kGreen);
        QCOMPARE(m_answer->pixelColor(79, 59), kGreen);
        QCOMPARE(m_answer->pixelColor(0, 0), kWhite);
    }

    void aClickPicksTheWindowUnderIt_data()
    {
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QColor>("color");
        QTest::newRow("a window") << QPoint(210, 160) << kGreenWindow << kGreen;
        QTest::newRow("the one in front where two overlap") << QPoint(300, 230) << kBlueWindow << kBlue;
        // The click at 649, 449 lies inside both our window and the yellow one behind it.
        QTest::newRow("our own window in front is passed over")
            << kOwnWindow.center() << kYellowWindow << kYellow;
    }
    void aClickPicksTheWindowUnderIt()
    {
        QFETCH(QPoint, click);
        QFETCH(QRect, window);
        QFETCH(QColor, color);
        start(Selection::window);
        QVERIFY(xdotool(at(click) + QStringLiteral(" click 1")));
        answered();
        QCOMPARE(m_answer->size(), window.size());
        // The window's own pixels, as the screen showed them: whatever covers a part covers it here too.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // answered() has already seen the overlay go, so it cannot be in the picture compared
        // with.
        QCOMPARE(*m_answer, screen.copy(window));
        QCOMPARE(m_answer->pixelColor(2, 2), color);
    }

    void escapeCancels_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QString>("before"); // what picks nothing first
        QTest::newRow("area, after a click without a drag") << Selection::area << at({400, 300}) + " click 1";
        QTest::newRow("window, after a click on the bare desktop")
            << Selection::window << at({1500, 900}) + " click 1";
    }
    void escapeCancels()
    {
        QFETCH(Selection, selection);
        QFETCH(QString, before);
        start(selection);
        QVERIFY(xdotool(before));
        QTest::qWait(100); // a wrong answer would arrive in this time
        QVERIFY(!m_answer);
        // A click that picks nothing leaves the capture waiting, with its overlay up.
        QCOMPARE(shownWindows<ScreenOverlay>().size(), 1);
        QVERIFY(xdotool(QStringLiteral("key Escape")));
        answered();
        // Cancelling still calls back, with a null image, so a caller is not left waiting.
        QVERIFY(m_answer->isNull());
    }

    void oneCaptureAtATime()
    {
        // An area capture waits for the user, so it is still running when the second start()
        // comes.
        start(Selection::area);
        QVERIFY(
            !m_capture.start(Selection::screen, [](const QImage&) { QFAIL("a refused capture answered"); }));
        QVERIFY(xdotool(QStringLiteral("key Escape")));
        answered();
        QVERIFY(m_answer->isNull());
        start(Selection::screen); // and after it, the next starts
        answered();
        QVERIFY(!m_answer->isNull());
    }
};

KESTRUM_TEST_MAIN_X11(X11ScreenCaptureTest)
#include "tst_x11screencapture.moc"
