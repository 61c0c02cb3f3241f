/*
 * Checks PipView by the pixels that reach the screen as well as by its properties. The tests put a
 * view in a small black window, wait until the figure shows, grab the screen, and compare or count
 * pixels inside chosen rectangles. Animation time comes from a ManualClock, so a test decides how
 * far the figure moves between two grabs. Exposure and painting still take real time, which is why
 * those checks poll with QTRY_VERIFY instead of looking once.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "mascot/PipMotion.h"
#include "mascot/PipPose.h"
#include "mascot/PipView.h"

#include <QDir>
#include <QScreen>
#include <QTimeZone>

#include <cmath>

using namespace std::chrono_literals;

namespace {

QString artifacts()
{
    const QString folder =
        qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
    // Creates missing parents too and succeeds when the folder is already there. QImage::save
    // makes no folders, so the grabs depend on this.
    QDir().mkpath(folder);
    return folder;
}

// A dark window holding one view, as the home tab's corner does.
struct Stage
{
    // The view works on the caller's clock, so a test declares the clock before the stage and it
    // is destroyed after it.
    explicit Stage(PipMood mood, bool active, ManualClock& clock)
    {
        // Without the fill the palette's black would not be painted. The tests take pure black to
        // mean that no figure is drawn yet.
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        window.setPalette(palette);
        window.resize(260, 240);
        // The window is the parent and deletes the view; the member is only a way to reach it.
        view = new PipView(mood, 140, active, &window, clock);
        view->move(60, 30);
        window.show();
    }

    QImage grab() const
    {
        // Lets pending paint events run first, so that the grab does not show an older frame.
        // RGB32 gives opaque pixels that compare directly with qRgb values.
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget window;
    PipView* view = nullptr;
};

// Differences between two grabs inside a rectangle of the window.
int differences(const QImage& a, const QImage& b, const QRect& area)
{
    // The area must lie inside both images. QRect's bottom() and right() are the last row and
    // column inside it, hence <= in both loops.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

// The window rectangle of a pose's piece, as drawn at rest by the view.
QRect pieceArea(const PipView& view, const PipPose& pose, int index)
{
    // Pixels per unit of the pose's coordinates at this view's width, used below for both the
    // offset and the size of the piece.
    const qreal n = pose.pixelWidth * view.pipWidth() / 950;
    const QSizeF frame = PipView::frameSize(view.mood(), view.pipWidth());
    // The view's size is the frame's rounded up to whole pixels, so the frame is centred in what
    // is left over.
    const QPointF origin = QPointF(view.pos()) +
                           QPointF((view.width() - frame.width()) / 2, (view.height() - frame.height()) / 2);
    // Widened on each side, most of all upwards, so that a piece which has moved a little from
    // rest still falls inside.
    const QRectF unit =
        pose.pieces.at(index).ink.painterPath().boundingRect().adjusted(-0.03, -0.08, 0.03, 0.04);
    return QRectF(origin + (unit.topLeft() + QPointF(0.08, 0.22)) * n, unit.size() * n).toAlignedRect();
}

} // namespace

class PipWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void activeCoffeeMovesItsSteam()
    {
        ManualClock clock;
        Stage stage(PipMood::coffee, true, clock);
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QCOMPARE(stage.view->accessibleName(), QStringLiteral("Pip, coffee"));
        // An active, visible view keeps one timer waiting on the clock; the end of the test counts
        // it again after hiding and deactivating.
        QCOMPARE(clock.pendingTimers(), 1);
        // Exposed does not yet mean painted, so this waits until the middle of the view is no
        // longer background. A first grab of an empty window would make any later difference
        // meaningless.
        QTRY_VERIFY(stage.grab().pixel(stage.view->geometry().center()) != qRgb(0, 0, 0));
        const QImage first = stage.grab();
        clock.advance(700ms);
        QImage second;
        const QRect steam =
            pieceArea(*stage.view, PipPose::coffee(), 1).united(pieceArea(*stage.view, PipPose::coffee(), 0));
        // The comma expression takes a new grab on each retry and leaves the last one in second,
        // which is then saved and compared below.
        QTRY_VERIFY((second = stage.grab(), differences(first, second, steam) > 40));
        first.save(artifacts() + QStringLiteral("/mascot-window-coffee-1.png"));
        second.save(artifacts() + QStringLiteral("/mascot-window-coffee-2.png"));
        // Away from the figure the window stays as it was.
        QCOMPARE(differences(first, second, QRect(0, 0, 40, 240)), 0);

        // Hidden, it stops its timer; shown again, it runs again.
        stage.view->hide();
        QCOMPARE(clock.pendingTimers(), 0);
        stage.view->show();
        QCOMPARE(clock.pendingTimers(), 1);
        // The view is still visible here, so this shows that being inactive is enough by itself to
        // stop the timer.
        stage.view->setActive(false);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void activeSleepyMovesItsLetters()
    {
        ManualClock clock;
        Stage stage(PipMood::sleepy, true, clock);
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QCOMPARE(stage.view->accessibleName(), QStringLiteral("Pip, sleepy"));
        QTRY_VERIFY(stage.grab().pixel(stage.view->geometry().center()) != qRgb(0, 0, 0));
        const QImage first = stage.grab();
        clock.advance(900ms);
        QRect letters;
        // Pieces 0 to 2 are joined into one rectangle, so movement in any of them counts.
        for (int i = 0; i < 3; ++i)
            letters |= pieceArea(*stage.view, PipPose::sleepy(), i);
        QImage second;
        QTRY_VERIFY((second = stage.grab(), differences(first, second, letters) > 60));
        first.save(artifacts() + QStringLiteral("/mascot-window-sleepy-1.png"));
        second.save(artifacts() + QStringLiteral("/mascot-window-sleepy-2.png"));
    }

    void inactiveNeverRepaints()
    {
        ManualClock clock;
        Stage stage(PipMood::coffee, false, clock);
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QTRY_VERIFY(stage.grab().pixel(stage.view->geometry().center()) != qRgb(0, 0, 0));
        QCOMPARE(clock.pendingTimers(), 0);
        const QImage first = stage.grab();
        clock.advance(1300ms);
        // Real time, unlike the clock's: a repaint that was wrongly asked for gets the chance to
        // reach the screen before the second grab.
        QTest::qWait(60);
        const QImage second = stage.grab();
        QCOMPARE(differences(first, second, first.rect()), 0);
        // Still its full size and label.
        QCOMPARE(stage.view->size(),
                 QSize(int(std::ceil(PipView::frameSize(PipMood::coffee, 140).width())),
                       int(std::ceil(PipView::frameSize(PipMood::coffee, 140).height()))));
        QCOMPARE(stage.view->accessibleName(), QStringLiteral("Pip, coffee"));
    }

    void swayPaintsBeyondTheFrame()
    {
        // The music mood at its leftmost sway: the single note passes the frame's left edge,
        // into the transparent margin, and is drawn there, not cut.
        ManualClock clock(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9), QTimeZone::utc()));
        // Find, from the clock's start, an instant of full sway to the left with the note showing.
        double t = PipView::timeOf(clock.now());
        qint64 step = 0;
        // Up to 4000 steps of 0.05 s, which is 200 s of animation. Ending the loop without a break
        // leaves step at 4000, and the check after it fails.
        for (; step < 4000; ++step) {
            const double at = t + step * 0.05;
            const PipMotion::Body body = PipMotion::body(PipMood::music, at);
            const PipMotion::Piece note = PipMotion::piece(PipMood::music, 0, 2, {}, at);
            if (body.rotation < -4.8 && note.opacity > 0.5 && note.transform.dx() < -0.018)
                break;
        }
        QVERIFY(step < 4000);
        // 50 ms a step matches the 0.05 s of the search: step 100 was tested at t + 5 s and
        // advances the clock by 5000 ms.
        clock.advance(std::chrono::milliseconds(step * 50));
        // Made only after the clock has moved, and inactive, so the picture stays at the instant
        // found.
        Stage stage(PipMood::music, false, clock);
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QTRY_VERIFY(stage.grab().pixel(stage.view->geometry().center()) != qRgb(0, 0, 0));
        const QImage shot = stage.grab();
        shot.save(artifacts() + QStringLiteral("/mascot-window-music-sway.png"));
        // Six columns just left of the view, x 54 to 59 with the view at 60, over its upper half.
        const QRect left(stage.view->x() - 6, stage.view->y(), 6, stage.view->height() / 2);
        int painted = 0;
        for (int y = left.top(); y <= left.bottom(); ++y) {
            // The background has grey value 0, so a threshold of 60 leaves out faint edge pixels.
            for (int x = left.left(); x <= left.right(); ++x)
                painted += qGray(shot.pixel(x, y)) > 60;
        }
        QVERIFY2(painted > 3, qPrintable(QString::number(painted)));
    }
};

KESTRUM_TEST_MAIN_X11(PipWindowTest)
#include "tst_pipwindow.moc"
