/*
 * Drives the shelf tab with real X input and checks selecting, dragging out, sharing, previewing
 * and emptying. One fixture serves the whole run: files in a temporary directory, a store holding
 * six of them, a window with the pane, and a second program to drop on. Tests name tiles by their
 * position on the shelf, so a test that changes the items must put them back in the same order.
 * Input reaches the widgets through the event loop, which is why most results are awaited with the
 * QTRY macros and not read at once.
 */
#include "DesktopInput.h"
#include "DragHand.h"
#include "FakeKdeConnect.h"
#include "ManualClock.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "TiedChild.h"
#include "notch/NotchModel.h"
#include "platform/DBusFilePreview.h"
#include "platform/KdeConnectShare.h"
#include "shelf/EmptyDrop.h"
#include "shelf/PreviewWindow.h"
#include "shelf/ShareChooser.h"
#include "shelf/ShelfPane.h"
#include "shelf/ShelfRow.h"
#include "shelf/ShelfSelection.h"
#include "shelf/ShelfStore.h"
#include "shelf/ShelfTile.h"
#include "ui/PillButton.h"

#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Blocks until xdotool exits; any result but 0, a missing tool included, fails the test. QCOMPARE
// returns from this helper only, so the calling test carries on.
void xdotool(const QStringList& arguments)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

// Qt's global coordinates go to xdotool unscaled, so they match the screen only at a device pixel
// ratio of 1.
void pointerTo(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// Presses with the given modifier keys held, as a user holding Ctrl or Shift does.
void clickAt(QPoint at, const QStringList& held = {})
{
    pointerTo(at);
    // Runs the event loop so that the move, and any hover it causes, is handled before the press.
    QTest::qWait(30);
    for (const QString& key : held)
        xdotool({QStringLiteral("keydown"), key});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // X holds a key down until its keyup; without this the modifier would also apply to the next
    // click.
    for (const QString& key : held)
        xdotool({QStringLiteral("keyup"), key});
}

// Leaves the button in the given state so that moves can come between. A button(true) needs a
// later button(false), or the press lasts into the next test.
void button(bool down)
{
    xdotool({down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1")});
}

// A drag in small steps, each given a moment, as a hand moves.
void dragThrough(const QList<QPoint>& points)
{
    for (const QPoint& point : points) {
        pointerTo(point);
        QTest::qWait(60);
    }
}

// Handles pending events, then runs the loop for 80 ms more so that the last repaint reaches the
// screen before the capture.
QImage screenshot(const QString& name)
{
    QCoreApplication::processEvents();
    QTest::qWait(80);
    return DesktopInput::screenshot(name);
}

// Gives the first visible top-level window of type T, or null. Hidden ones are passed over, so
// null also shows that a dialog has gone. Inside QTRY_VERIFY the search is repeated until the
// condition holds or time runs out.
template <typename T> T* shownWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

} // namespace

// The shelf tab in a real window on a private X server, clicked, dragged and typed at with
// xdotool, beside another program that takes the files dragged out of it.
class ShelfWindowTest : public QObject
{
    Q_OBJECT

    PrivateBus bus; // no desktop previewer on it
    // Shared by the store, the model, the share service and the pane; tests move it on with
    // advance().
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<FakeKdeConnect> kdeConnect;
    std::unique_ptr<ShelfStore> shelf;
    std::unique_ptr<NotchModel> model;
    std::unique_ptr<KdeConnectShare> share;
    std::unique_ptr<DBusFilePreview> preview;
    // Declared after the services its pane is built on, so that member destruction, which runs in
    // reverse, takes the window down before them.
    std::unique_ptr<QWidget> host;
    // Owned by host as its child widget, so it dangles once host is reset.
    ShelfPane* pane = nullptr;
    std::unique_ptr<QProcess> peer;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Saves a diagonal gradient from the top left to the bottom right, in the format the file
    // suffix names. At the centre of the 1000 by 500 photo x + y is 750 of 1500, so t is 0.5 and
    // the colour is the average of the two ends.
    void picture(const QString& name, QSize size, QColor from, QColor to)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const double t = double(x + y) / (size.width() + size.height());
                image.setPixelColor(x, y,
                                    QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                                                     float(from.greenF() + (to.greenF() - from.greenF()) * t),
                                                     float(from.blueF() + (to.blueF() - from.blueF()) * t)));
            }
        }
        QVERIFY(image.save(path(name)));
    }

    // The middle of tile `index`'s thumbnail, on the screen.
    QPoint tile(int index, int y = 38) const
    {
        // Tiles repeat every 108 pixels, so tile 2 is aimed at kPadding + 2 * 108 + 50 = kPadding
        // + 266 in the row.
        return pane->row().mapToGlobal(QPoint(ShelfRow::kPadding + 108 * index + 50, y));
    }

    // Turns the selected ids into shelf positions, in shelf order whatever the order of the
    // clicks, such as "0,2". No selection gives an empty string.
    QString selected() const
    {
        QStringList list;
        for (int i = 0; i < shelf->items().size(); ++i) {
            if (pane->selection().ids().contains(shelf->items()[i].id))
                list.append(QString::number(i));
        }
        return list.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(bus.start());
        QVERIFY(dir.isValid());

        // A KDE Connect tool of our own on PATH, with two reachable devices.
        kdeConnect = std::make_unique<FakeKdeConnect>(path(QStringLiteral("bin")));
        QVERIFY(kdeConnect->install("a1b2c3 Pixel 8\nd4e5f6 Work laptop\n"));
        kdeConnect->putOnPath();

        picture(QStringLiteral("photo.jpg"), {1000, 500}, QColor(255, 140, 60), QColor(120, 40, 160));
        picture(QStringLiteral("Screenshot 2026-03-07 at 14.05.09.png"), {1512, 982}, QColor(40, 90, 200),
                QColor(200, 230, 255));
        write(QStringLiteral("report.pdf"), QByteArray("%PDF-1.4\n") + QByteArray(120000, 'x'));
        QDir().mkpath(path(QStringLiteral("Projects")));
        write(QStringLiteral("quarterly report for the board, final version 3.txt"), "Numbers.\n");
        // A script that would leave a mark if anything ran it.
        write(QStringLiteral("install.sh"), QStringLiteral("#!/bin/sh\ntouch '%1'\necho installed\n")
                                                .arg(path(QStringLiteral("ran")))
                                                .toUtf8());
        // Executable for its owner, so that running it would really work; otherwise the missing
        // mark would prove little.
        QFile::setPermissions(path(QStringLiteral("install.sh")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        shelf = std::make_unique<ShelfStore>(clock);
        // A later batch goes in front of earlier ones, and a batch keeps its own order. After the
        // three calls the positions are photo 0, screenshot 1, report 2, Projects 3, the long text
        // name 4 and install.sh 5, and the tests rely on these numbers.
        shelf->add(
            {QUrl::fromLocalFile(path(QStringLiteral("report.pdf"))),
             QUrl::fromLocalFile(path(QStringLiteral("Projects"))),
             QUrl::fromLocalFile(path(QStringLiteral("quarterly report for the board, final version 3.txt"))),
             QUrl::fromLocalFile(path(QStringLiteral("install.sh")))},
            false);
        shelf->add({QUrl::fromLocalFile(path(QStringLiteral("Screenshot 2026-03-07 at 14.05.09.png")))},
                   true);
        shelf->add({QUrl::fromLocalFile(path(QStringLiteral("photo.jpg")))}, false);

        model = std::make_unique<NotchModel>(NotchGeometry(), clock);
        model->setTab(NotchTab::shelf);
        model->open();
        share = std::make_unique<KdeConnectShare>(clock);
        preview = std::make_unique<DBusFilePreview>();

        // The open notch's pane area: 720 wide, black, the pane 22 in from each side.
        host = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        // With the margins below, the pane starts at x 622 and is 676 wide and 166 high.
        host->setGeometry(600, 0, 720, 200);
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, Qt::black);
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(22, 14, 22, 20);
        pane = new ShelfPane(*model, *shelf, ShelfServices{share.get(), preview.get(), nullptr}, clock,
                             host.get());
        layout->addWidget(pane);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        host->activateWindow();
        // Thumbnails arrive some time after add(). Two of the six items are pictures, so two are
        // expected.
        QTRY_VERIFY(shelf->loading().isEmpty());
        QTRY_COMPARE(shelf->thumbs().size(), 2);

        peer = startTiedChild(
            QStringLiteral(KESTRUM_DRAGSOURCE),
            {QStringLiteral("600"), QStringLiteral("500"), QStringLiteral("720"), QStringLiteral("200")});
        QVERIFY(peer);
        // Without this wait a drag could begin before the other program is able to take a drop.
        QCOMPARE(readLineFrom(*peer, 10000).trimmed(), QByteArray("ready"));
    }

    void cleanupTestCase()
    {
        // The window goes while the model, the store and the services under its pane still exist.
        stopTiedChild(peer);
        host.reset();
    }

    // Runs before each test function; the shelf's items are not rebuilt. The pointer is parked
    // left of the window, which starts at x 600, so no tile begins a test hovered.
    void init()
    {
        pane->selection().clear();
        model->open();
        pointerTo(QPoint(100, 300));
        QTest::qWait(30);
    }

    void clicksSelectAsAFileBrowserDoes()
    {
        const int before = pane->selection().presses();
        clickAt(tile(1));
        QTRY_COMPARE(selected(), QStringLiteral("1"));
        QCOMPARE(pane->selection().presses(), before + 1); // one press, however many widgets saw it
        // Ctrl adds tile 3 and makes it the anchor. Shift then takes the range 3 to 5 and drops
        // tile 1, which lies outside it, and the next Ctrl-click toggles tile 4 off.
        clickAt(tile(3), {QStringLiteral("ctrl")});
        QTRY_COMPARE(selected(), QStringLiteral("1,3"));
        clickAt(tile(5), {QStringLiteral("shift")});
        QTRY_COMPARE(selected(), QStringLiteral("3,4,5")); // from the anchor the Ctrl-click set
        clickAt(tile(4), {QStringLiteral("ctrl")});
        QTRY_COMPARE(selected(), QStringLiteral("3,5"));
        clickAt(tile(5)); // a plain click on one of several keeps only it, on release
        QTRY_COMPARE(selected(), QStringLiteral("5"));
        // Six tiles take 6 * 108 = 648 pixels, so an offset of 650 is just beyond them.
        clickAt(pane->row().mapToGlobal(QPoint(ShelfRow::kPadding + 108 * 6 + 2, 60))); // past the last tile
        QTRY_COMPARE(selected(), QString());
        QCOMPARE(pane->selection().presses(), before + 6);
        QVERIFY(pane->hasFocus()); // every press gives the tab the keyboard
    }

    void rubberBandSelectsWhatItTouches()
    {
        clickAt(tile(0));
        QTRY_COMPARE(selected(), QStringLiteral("0"));
        // From the empty space after the last tile, leftwards into tile 2.
        const QPoint start = pane->row().mapToGlobal(QPoint(ShelfRow::kPadding + 108 * 6 + 2, 70));
        pointerTo(start);
        QTest::qWait(30);
        button(true);
        // Measured from the padding, the band runs from 650 back to 266, the middle of tile 2, so
        // it touches tiles 2 to 5 and leaves 0 and 1 out.
        dragThrough({start + QPoint(-20, 4), start + QPoint(-200, 10), tile(2, 90)});
        QTRY_COMPARE(selected(), QStringLiteral("2,3,4,5"));
        QVERIFY(pane->selection().box());
        screenshot(QStringLiteral("shelf-rubber-band.png"));
        // Shrinking the band lets tiles go again.
        dragThrough({tile(4, 90)});
        // The moving end is now at 4 * 108 + 50 = 482, the middle of tile 4, so tiles 2 and 3 drop
        // out.
        QTRY_COMPARE(selected(), QStringLiteral("4,5"));
        button(false);
        QTRY_VERIFY(!pane->selection().box());
        QCOMPARE(selected(), QStringLiteral("4,5"));
    }

    void tilesShowTheirFiles()
    {
        clickAt(tile(1));
        clickAt(tile(2), {QStringLiteral("ctrl")});
        QTRY_COMPARE(selected(), QStringLiteral("1,2"));
        pointerTo(tile(0));
        QTRY_VERIFY(pane->row().hoveredID() == shelf->items()[0].id);
        clock.advance(1s);
        const QImage shot = screenshot(QStringLiteral("shelf-tiles.png"));
        QCOMPARE(pane->row().tile(0).footerShows(), ShelfTile::Footer::chips);
        QCOMPARE(pane->row().tile(1).item().sizeLabel(), QStringLiteral("1512 × 982"));
        // The photo's thumbnail fills its box: its middle is the photo's colour, not the notch's black.
        const QPoint middle = tile(0, 38);
        const QColor colour = shot.pixelColor(middle);
        // The gradient's middle is about red 187 and blue 110; the limits sit well below to allow
        // for scaling and JPEG loss.
        QVERIFY2(colour.red() > 120 && colour.blue() > 60, qPrintable(colour.name()));
    }

    void draggedTilesArriveInTheOtherProgram()
    {
        // Tile 2 picked first, tile 0 added: the drop still lists them in shelf order.
        clickAt(tile(2));
        clickAt(tile(0), {QStringLiteral("ctrl")});
        QTRY_COMPARE(selected(), QStringLiteral("0,2"));
        const QPoint target(600 + 540, 600);
        bool wasFlying = false;
        // Looks at inFlight() from within the signal, since the drag may be over by the time the
        // test could ask. The lambda writes to a local by reference, so it has to be disconnected
        // before this function returns.
        QMetaObject::Connection watch = connect(model.get(), &NotchModel::draggingOutChanged, this,
                                                [&] { wasFlying = ShelfSelection::inFlight() != nullptr; });
        // Starts on a selected tile, crosses the gap between the windows, y 200 to 500, and moves
        // once more when already at the target.
        DragHand hand(*peer, tile(2),
                      {tile(2) + QPoint(6, 2), tile(2) + QPoint(30, 60), QPoint(1000, 400), target,
                       target + QPoint(5, 5)});
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), 30000);
        disconnect(watch);
        QVERIFY(wasFlying);
        QVERIFY(hand.wasOver());
        QVERIFY(model->draggingOut());
        const QByteArray drop = hand.nextLine(10000).trimmed();
        // Encoded URLs contain no spaces, so the space between them separates them clearly even if
        // the directory name has one.
        const QByteArray expected = "drop copy copy " +
                                    QUrl::fromLocalFile(path(QStringLiteral("photo.jpg"))).toEncoded() + ' ' +
                                    QUrl::fromLocalFile(path(QStringLiteral("report.pdf"))).toEncoded();
        QCOMPARE(drop, expected);
        QTRY_VERIFY(!ShelfSelection::inFlight());
        // Nothing moved: the files, the shelf and the selection are as they were.
        QVERIFY(QFileInfo::exists(path(QStringLiteral("photo.jpg"))));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("report.pdf"))));
        QCOMPARE(shelf->items().size(), 6);
        QCOMPARE(selected(), QStringLiteral("0,2"));
        // Left set, the flag would carry over into the next test, because init() does not reset
        // it.
        model->setDraggingOut(false); // the notch's drag-out watch does this; there is no notch here
    }

    void sharingAskForTheDeviceAndSendsOnlyToIt()
    {
        kdeConnect->forgetCalls();
        pointerTo(tile(0));
        // The hover has to register before the chip is clicked. That click lands 7 + 2 * 30 + 13 =
        // 80 pixels into the tile: two steps of 30 past the first chip.
        QTRY_VERIFY(pane->row().hoveredID() == shelf->items()[0].id);
        // The third chip of an image: share.
        clickAt(
            pane->row().mapToGlobal(QPoint(ShelfRow::kPadding + 7 + 2 * 30 + 13, ShelfTile::height() - 19)));
        ShareChooser* chooser = nullptr;
        QTRY_VERIFY((chooser = shownWindow<ShareChooser>()));
        QTRY_COMPARE(chooser->deviceList().count(), 2);
        QCOMPARE(chooser->deviceList().item(1)->text(), QStringLiteral("Work laptop"));
        QVERIFY(chooser->deviceList().selectedItems().isEmpty()); // nothing is picked for the user
        QVERIFY(!chooser->sendButton().isEnabled());
        clickAt(chooser->sendButton().mapToGlobal(chooser->sendButton().rect().center()));
        // A click that is ignored leaves nothing to wait for, so a fixed pause gives a wrong
        // reaction time to show.
        QTest::qWait(100);
        QVERIFY(chooser->isVisible()); // Send does nothing before a device is picked
        QListWidget& list = chooser->deviceList();
        // visualItemRect() is in viewport coordinates, so the viewport does the mapping, not the
        // list.
        clickAt(list.viewport()->mapToGlobal(list.visualItemRect(list.item(1)).center()));
        QTRY_VERIFY(chooser->sendButton().isEnabled());
        screenshot(QStringLiteral("share-chooser.png"));
        clickAt(chooser->sendButton().mapToGlobal(chooser->sendButton().rect().center()));
        // Searches for the window afresh, as the old pointer may no longer be valid once it has
        // closed.
        QTRY_VERIFY(!shownWindow<ShareChooser>());
        const QByteArray sent =
            "[--share][" + path(QStringLiteral("photo.jpg")).toUtf8() + "][--device][d4e5f6]";
        // Comparing the whole list shows one query and one send, with nothing sent to a1b2c3. The
        // retry allows for the time the tool takes to run.
        QTRY_COMPARE(kdeConnect->calls(), (QList<QByteArray>{"[--list-available][--id-name-only]", sent}));
    }

    void spaceShowsAScriptAsText()
    {
        clickAt(tile(5));
        QTRY_COMPARE(selected(), QStringLiteral("5"));
        // The key goes to the window with the keyboard, which the click on the tile has just given
        // to the pane.
        xdotool({QStringLiteral("key"), QStringLiteral("space")});
        PreviewWindow* window = nullptr;
        QTRY_VERIFY((window = shownWindow<PreviewWindow>()));
        QCOMPARE(window->kind(), PreviewWindow::Kind::text);
        QVERIFY(window->text().contains(QStringLiteral("echo installed")));
        screenshot(QStringLiteral("preview-text.png"));
        // Gives a script started by mistake time to leave its mark before the check.
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("ran"))));
        window->close();
    }

    void emptyShelfAndItsHighlight()
    {
        // A copy that outlives clear(). Adding its urls back as one batch keeps their order, so
        // the positions name the same files again.
        const QList<ShelfItem> kept = shelf->items();
        shelf->clear();
        QTRY_VERIFY(pane->emptyDrop().isVisible());
        clock.advance(1s);
        screenshot(QStringLiteral("shelf-empty.png"));
        QList<QUrl> urls;
        for (const ShelfItem& item : kept)
            urls.append(item.url);
        shelf->add(urls, false);
        QTRY_VERIFY(!pane->emptyDrop().isVisible());
    }
};

KESTRUM_TEST_MAIN_X11(ShelfWindowTest)
#include "tst_shelfwindow.moc"
