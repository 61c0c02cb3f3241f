/*
 * Exercises the home and colour tabs of an app running in this process, with real key presses,
 * clicks and a drag through the X server, and reads the results from panes, stores, settings, the
 * clipboard and screen pixels. The tests share the app that initTestCase launches, and cleanup
 * closes the notch and parks the pointer after each of them. Outside partners stand around it: a
 * fake music player on the private bus, a drop window, and another program's window to pick a
 * colour from. The last test needs no app and draws LevelBars on a clock that stands still.
 */
#include "DesktopInput.h"
#include "FakeMprisPlayer.h"
#include "ForeignWindow.h"
#include "LaunchedApp.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "ShownWindows.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "app/AppDelegate.h"
#include "focus/FocusTimer.h"
#include "home/ColorFormatRow.h"
#include "home/ColorHistoryStrip.h"
#include "home/ColorPane.h"
#include "home/ColorStore.h"
#include "home/HomePane.h"
#include "home/LevelBars.h"
#include "home/NowPlaying.h"
#include "home/PlayerCard.h"
#include "home/ControlButton.h"
#include "home/ShelfChipsRow.h"
#include "notch/NotchModel.h"
#include "platform/SamplerOverlay.h"
#include "shelf/ShelfStore.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"
#include "ui/ElidedLabel.h"
#include "ui/PillButton.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTimeZone>

using namespace std::chrono_literals;

using DesktopInput::clickAt;
using DesktopInput::pointerTo;
using DesktopInput::screenshot;

namespace {

// Media players are found on the bus by the prefix org.mpris.MediaPlayer2, so the fake one needs a
// name under it.
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.vlc");

bool key(const QString& keys)
{
    return DesktopInput::keys({keys});
}

QPoint centreOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

QString clipboardText()
{
    // A separate program has to fetch the text through the X selection, as another application
    // would; asking the clipboard in this process wouldn't prove that. Waiting with
    // waitForFinished would block the event loop that must answer. After five seconds a marker
    // text is returned, which fails the caller's comparison.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Kestrum owns the selection: its event loop answers xclip while we wait.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 5000))
        return QStringLiteral("(xclip hung)");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// A window of the test's own that takes dropped files.
class DropWindow : public QWidget
{
public:
    QList<QUrl> dropped;
    // Counted apart from the files, so a drop delivered twice would be noticed.
    int drops = 0;

    DropWindow()
    {
        setAcceptDrops(true);
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0xDD, 0xEE, 0xDD));
        setPalette(palette);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // A drag without URLs isn't accepted on entry, so it can't be dropped here.
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    // No check of the data is needed, since dragEnterEvent has already turned other drags away.
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        ++drops;
        dropped = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// A cover of our own: a warm diagonal, with a dark band.
QString writeCover(const QString& path)
{
    QImage image(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool band = std::abs(x - y) < 30;
            // The channels stay in range: at the far corner, 299, green is 90 + 74 = 164 and blue
            // 40 + 99 = 139. The strong colours give the player card a tint to find, which the
            // playing test waits for.
            image.setPixelColor(x, y, band ? QColor(40, 20, 60) : QColor(230, 90 + x / 4, 40 + y / 3));
        }
    }
    image.save(path, "PNG");
    return path;
}

} // namespace

class HomeTabsTest : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus; // without a portal: picking falls back to Kestrum's own sampler
    // Declared after m_bus, so the app is destroyed before its bus.
    std::unique_ptr<AppDelegate> m_app;
    QString m_files;

    NotchModel& model() { return m_app->notch()->model(); }
    NotchPanel& panel() { return m_app->notch()->panel(); }
    template <typename Pane> Pane* pane() { return panel().findChild<Pane*>(); }
    // Dereferences the lookup directly, so the panel must exist with its root view in place.
    NotchRootView& rootView() { return *panel().findChild<NotchRootView*>(); }

    // Returns once the opening animation is over, so that positions read afterwards are final. A
    // failed check leaves this helper but not the calling test, which is why callers check the
    // pane themselves.
    void openTab(const QString& keys, NotchTab tab)
    {
        QVERIFY(key(keys));
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), tab);
        QTRY_VERIFY(!rootView().animating());
    }

    // The returned order matches the shelf's: urls[i] is the item at index i, so "Notes 2.txt"
    // sits at index 1. The files are written before they are added, so the shelf gets paths that
    // exist.
    QList<QUrl> shelveFiles(int count)
    {
        QList<QUrl> urls;
        // The first of them is the newest on the shelf.
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("%1/Notes %2.txt").arg(m_files).arg(i + 1);
            TestFiles::write(path, "a file on the shelf");
            urls.append(QUrl::fromLocalFile(path));
        }
        m_app->shelf().add(urls, false);
        return urls;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bus.start());
        m_files = QDir::homePath() + QStringLiteral("/Files");
        QDir().mkpath(m_files);
        // Seven colours picked before: with the pick to come, eight swatches.
        QSettings().setValue(QStringLiteral("color.history"),
                             QStringList{"#E4572E", "#F3A712", "#A8C686", "#669BBC", "#29335C", "#DB2B39", "#8E7DBE"});
        // Launched after the settings are written, so the app finds the seven colours when it
        // reads its history.
        AppPlatform platform = testPlatform();
        QVERIFY(launch(m_app, std::move(platform)));
    }
    void cleanupTestCase() { m_app.reset(); }
    void cleanup()
    {
        // The notch is closed first and the pointer moved off afterwards, so the next test's
        // shortcut opens from a resting state.
        model().forceClose();
        QTRY_VERIFY(!rootView().animating());
        QVERIFY(pointerTo(QPoint(960, 900)));
    }

    // Relies on running before the test that starts a player and fills the shelf.
    void homeWithNothingOnIt()
    {
        openTab(QStringLiteral("ctrl+alt+1"), NotchTab::home);
        HomePane* home = pane<HomePane>();
        QVERIFY(home);
        QCOMPARE(home->card().titleText(), QStringLiteral("Nothing playing"));
        QCOMPARE(home->shelfHeading(), QStringLiteral("Shelf"));
        QVERIFY(home->hint().isVisible());
        screenshot(QStringLiteral("home-empty.png"));
    }

    void homePlaysAndItsFilesDragOut()
    {
        const QString cover = writeCover(m_files + QStringLiteral("/cover.png"));
        FakeMprisPlayer player(kPlayer);
        // MPRIS gives times in microseconds: the track lasts 245 s and stands at 97 s. Track and
        // position are set before the player joins the bus, so the app's first look finds them.
        player.play(FakeMprisPlayer::track(QStringLiteral("Northern Lights"), {QStringLiteral("The Quiet Hours")},
                                           qlonglong(245) * 1000000, QUrl::fromLocalFile(cover).toString()));
        player.setPosition(qlonglong(97) * 1000000);
        QVERIFY(player.start(m_bus.address()));
        // A tint exists once the cover has been loaded and its colours worked out, so the card
        // opens complete.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->music().tint().has_value(), 10000);
        const QList<QUrl> files = shelveFiles(5);
        m_app->focus().start();

        openTab(QStringLiteral("ctrl+alt+1"), NotchTab::home);
        HomePane* home = pane<HomePane>();
        QVERIFY(home);
        PlayerCard& card = home->card();
        QCOMPARE(card.titleText(), QStringLiteral("Northern Lights"));
        QCOMPARE(card.sourceLine(), QStringLiteral("Playing from Music"));
        QCOMPARE(home->shelfHeading(), QStringLiteral("Shelf  5"));

        // The second chip under the pointer names its file.
        ShelfChipsRow& chips = home->chips();
        QVERIFY(pointerTo(chips.mapToGlobal(chips.chipRect(1).center())));
        QTRY_COMPARE(home->hoveredShelf(), m_app->shelf().items().at(1).id);
        QCOMPARE(home->caption().text(), QStringLiteral("Notes 2.txt"));
        QTRY_VERIFY(!chips.animating() && !card.fading());
        QTest::qWait(100);
        screenshot(QStringLiteral("home-playing.png"));

        // Play/pause reaches the player once, and the button flips at once.
        player.clearCalls();
        QVERIFY(clickAt(centreOf(card.playPauseButton())));
        // Flipped before the player answers (this one keeps playing, so the next poll flips it back).
        QTRY_COMPARE(card.playPauseButton().symbol(), QStringLiteral("play.fill"));
        QTRY_COMPARE(player.callCount(QStringLiteral("PlayPause")), 1);
        // Leaves time for a second call to turn up before the count is checked again.
        QTest::qWait(500);
        QCOMPARE(player.callCount(QStringLiteral("PlayPause")), 1);

        // The first chip dragged onto a window of ours: the file arrives, and the notch closes
        // for the drag.
        DropWindow target;
        target.setGeometry(1500, 600, 300, 250);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        QList<NotchState> whileDragging;
        // Records the notch's states during the drag itself, as they are over by the time the drop
        // is checked. With `target` as context the connection ends along with the window.
        connect(&model(), &NotchModel::stateChanged, &target, [&] {
            if (model().draggingOut())
                whileDragging.append(model().state());
        });
        const QPoint from = chips.mapToGlobal(chips.chipRect(0).center());
        const QPoint to = target.geometry().center();
        QProcess drag;
        QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
        // Twelve small moves instead of one jump: the press has to grow into a drag, and the
        // window has to see it enter and move. Multiplying before dividing puts the last step, i =
        // 12, exactly on the target's centre.
        for (int i = 1; i <= 12; ++i) {
            const QPoint at = from + (to - from) * i / 12;
            steps << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                  << QStringLiteral("sleep") << QStringLiteral("0.08");
        }
        steps << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
        // The drag runs a loop of its own inside the application: the pointer moves meanwhile.
        drag.start(QStringLiteral("xdotool"), steps);
        QTRY_COMPARE_WITH_TIMEOUT(target.drops, 1, 10000);
        QCOMPARE(target.dropped, QList<QUrl>{files.first()});
        // Dragging a file out leaves it on the shelf.
        QCOMPARE(m_app->shelf().items().at(0).url, files.first());
        // Either resting state will do: with a timer running or music playing, the closed notch
        // may be live and not idle.
        QVERIFY2(whileDragging.contains(NotchState::idle) || whileDragging.contains(NotchState::live),
                 "the notch stayed open during the drag");
        QTRY_VERIFY_WITH_TIMEOUT(drag.state() == QProcess::NotRunning, 10000); // it may have ended already
        QTRY_VERIFY(!model().draggingOut());
        QVERIFY(model().state() != NotchState::open);
        // The app is shared, so the timer, the player and the shelf are cleared for the tests that
        // follow.
        m_app->focus().reset();
        player.quit();
        m_app->shelf().clear();
    }

    void pickingAColourFromUnderTheOpenPanel()
    {
        // Another program's window of one colour across the top centre, under the open notch.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ForeignWindow blue(QRect(screen.center().x() - 500, 0, 1000, 420), QColor(0x33, 0x66, 0xCC));
        QVERIFY(blue.shown());
        // The blue window was shown later and could lie over the panel, so the panel is put back
        // on top.
        panel().raise();

        openTab(QStringLiteral("ctrl+alt+7"), NotchTab::color);
        ColorPane* colour = pane<ColorPane>();
        QVERIFY(colour);
        QCOMPARE(colour->history().entries().size(), 7);
        // The pixel under the pick button itself lies under the open panel.
        const QPoint pick = centreOf(colour->pickButton());
        QVERIFY(clickAt(pick));
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows<SamplerOverlay>().size(), 1, 5000);
        // The panel has to be out of the way while sampling, or its own pixel would be picked
        // instead of the blue below.
        QVERIFY(model().state() != NotchState::open);
        QVERIFY(QTest::qWaitForWindowExposed(shownWindows<SamplerOverlay>().first()));
        // The same point again, now on the sampler's overlay, above the blue window.
        QVERIFY(clickAt(pick));

        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::color);
        QTRY_VERIFY(pane<ColorPane>());
        // The notch closed and opened again in between, so the earlier pane pointer isn't relied
        // on.
        colour = pane<ColorPane>();
        QCOMPARE(colour->row(ColorFormat::hex).value(), QStringLiteral("#3366CC"));
        QCOMPARE(colour->row(ColorFormat::rgb).value(), QStringLiteral("rgb(51, 102, 204)"));
        // From 51, 102, 204: lightness is (204 + 51) / 2 of 255, or 50%; saturation is 153 / 255,
        // or 60%; hue is 240 - 60 * 51 / 153 = 220.
        QCOMPARE(colour->row(ColorFormat::hsl).value(), QStringLiteral("hsl(220, 60%, 50%)"));
        QCOMPARE(colour->history().entries().size(), 8);
        QCOMPARE(colour->history().entries().first(), QStringLiteral("#3366CC"));

        QTRY_VERIFY(!rootView().animating());
        QVERIFY(clickAt(centreOf(colour->row(ColorFormat::rgb))));
        QTRY_COMPARE(colour->copied(), ColorFormat::rgb);
        QTest::qWait(100); // painted and on screen
        const QImage shot = screenshot(QStringLiteral("colour.png"));
        // "Copied" is green: some of the row's capsule is.
        const QRect capsule(colour->row(ColorFormat::rgb).mapToGlobal(QPoint(colour->row(ColorFormat::rgb).width() - 70, 0)),
                            QSize(60, colour->row(ColorFormat::rgb).height()));
        bool green = false;
        for (int y = capsule.top(); y <= capsule.bottom(); ++y) {
            for (int x = capsule.left(); x <= capsule.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // Green must be both bright and well above red, so white or grey text doesn't
                // count: there the two are equal.
                green = green || (pixel.green() > 150 && pixel.green() > pixel.red() + 40);
            }
        }
        QVERIFY(green);
        QCOMPARE(clipboardText(), QStringLiteral("rgb(51, 102, 204)"));
        QSettings settings;
        // The pick is saved as well as shown, at the front of the stored list.
        QCOMPARE(settings.value(QStringLiteral("color.history")).toStringList().value(0), QStringLiteral("#3366CC"));
    }

    void levelBarsAtAFixedMoment()
    {
        // 2026-03-07 12:00:00.125 UTC: the bars stand at different heights.
        ManualClock clock(QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0, 125), QTimeZone::utc()));
        // Without a frame, the window's geometry is exactly the area cut out for the picture
        // below.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(100, 700, 60, 40);
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        window.setPalette(palette);
        // The window owns the bars and deletes them. The clock is declared before the window, so
        // it outlives the bars that use it.
        auto* bars = new LevelBars(QColor(255, 158, 89), true, clock, &window);
        bars->move(21, 13);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        const QList<double> heights = bars->heights();
        QVERIFY(heights.at(0) != heights.at(1));
        screenshot(QStringLiteral("level-bars.png"), window.geometry());
    }
};

KESTRUM_TEST_MAIN_X11(HomeTabsTest)
#include "tst_hometabs.moc"
