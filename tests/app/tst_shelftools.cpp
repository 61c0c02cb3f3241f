/*
 * Launches the app on a private bus, drives its notch with pointer and key input, and judges the
 * results largely from outside: files on disk, a separate clipboard reader, zbarimg, and a second
 * process that takes a drop. The tests share one running app and one shelf, and Qt Test runs them
 * in the order they are declared. The picture shelved at start-up is tile 0 for the first two
 * tests, until the QR test puts a new file in front of it, so reordering them shifts the indexes.
 * openOn() and closeNotch() bring the notch to a known, settled state around a test, and results
 * that arrive later are polled with the QTRY macros.
 */
#include "DesktopInput.h"
#include "DragHand.h"
#include "FakeColorSampler.h"
#include "FakeScreenCapture.h"
#include "LaunchedApp.h"
#include "PrivateBus.h"
#include "ShelfNames.h"
#include "TestMain.h"
#include "TiedChild.h"
#include "XClip.h"
#include "app/AppDelegate.h"
#include "notch/NotchModel.h"
#include "shelf/ByteCount.h"
#include "shelf/QRCodeView.h"
#include "shelf/QRPane.h"
#include "shelf/ShelfPane.h"
#include "shelf/ShelfRow.h"
#include "shelf/ShelfStore.h"
#include "shelf/ShelfTile.h"
#include "shelf/ShelfTileActions.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"
#include "ui/PillButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

using namespace DesktopInput;

namespace {

// The open notch, cut out of the screen, into the build's artifacts folder.
void notchShot(const QString& name, int height = 330)
{
    // Gives pending repaints time to reach the screen before it is captured.
    QTest::qWait(150);
    const QImage screen = screenshot(name);
    const QString folder =
        qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
    // Cuts a strip 760 pixels wide from the top centre: on a screen 1920 wide it runs from x = 580
    // to 1339. A taller strip is asked for when a menu hangs below the panel.
    screen.copy(QRect(screen.width() / 2 - 380, 0, 760, height)).save(folder + QLatin1Char('/') + name);
}

// Returns null when fewer than depth + 1 menus are visible, so a test can poll the same call for a
// menu appearing and for it going away. Depth 0 is the context menu, depth 1 its submenu.
QMenu* shownMenu(int depth = 0)
{
    QList<QMenu*> menus;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible())
            menus.append(menu);
    }
    // The context menu first, then its open submenu.
    std::sort(menus.begin(), menus.end(),
              [](QMenu* a, QMenu* b) { return !a->parent() || b->parent() == a; });
    return depth < menus.size() ? menus.at(depth) : nullptr;
}

// Leaves separators out, so the expected lists name just the entries a user can choose.
QStringList titles(const QMenu& menu)
{
    QStringList list;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            list.append(action->text());
    }
    return list;
}

// Decodes with an independent program and returns the payload. The output ends in a line break,
// which trimmed() removes. If the program fails or finds no code the result is empty, so a
// comparison with the expected text fails.
QString zbar(const QString& file)
{
    QProcess run;
    run.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    run.waitForFinished(20000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

} // namespace

// A shelf tile's file actions and the QR tab in the real notch, with Kestrum's own start-up,
// driven with the pointer and keys as a user would, on the real clock.
class ShelfToolsTest : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    // Declared after the bus, so it is destroyed before the bus it was started on.
    std::unique_ptr<AppDelegate> m_app;
    QString m_page;

    NotchModel& model() { return m_app->notch()->model(); }
    ShelfStore& shelf() { return m_app->shelf(); }
    // The pane is looked up afresh on each call and is null while its tab is not built, which is
    // why tests wait for it before using it.
    ShelfPane* shelfPane() { return m_app->notch()->panel().findChild<ShelfPane*>(); }
    QRPane* qrPane() { return m_app->notch()->panel().findChild<QRPane*>(); }

    // A screen point inside a tile. Tiles repeat every 108 pixels, so tile(1) lies at kPadding +
    // 108 + 50 = kPadding + 158 across and 38 down, measured from the row's corner.
    QPoint tile(int index, QPointF local = {50, 38})
    {
        return shelfPane()->row().mapToGlobal(QPoint(ShelfRow::kPadding + 108 * index, 0) + local.toPoint());
    }
    // A missing tile gives a text rather than nullopt, because nullopt means that the tile has no
    // note. Otherwise waiting for a note to go away would also succeed if the tile itself had
    // vanished.
    std::optional<QString> note(int index)
    {
        if (!shelfPane() || index >= shelf().items().size())
            return QStringLiteral("(no tile)");
        return shelfPane()->actions().note(shelf().items().at(index).id);
    }
    QStringList names() { return fileNames(shelf().items()); }
    QPoint centre(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    void openOn(NotchTab tab)
    {
        // Touching the top edge of the screen opens the notch. The tab is chosen after the open
        // state is reached.
        QVERIFY(pointerTo({960, 5}));
        QTRY_COMPARE(model().state(), NotchState::open);
        model().setTab(tab);
        // Both the panel and its content must have stopped moving, since click targets are
        // computed from the widgets' current screen positions and would be stale a moment later.
        QTRY_VERIFY(!m_app->notch()->rootView().animating() &&
                    !m_app->notch()->rootView().content().animating());
        QTest::qWait(300);
    }
    void closeNotch()
    {
        // The pointer is moved away as well, because resting at the top edge would open the notch
        // again. The final wait lets the closing movement finish before the next test starts.
        model().forceClose();
        QVERIFY(pointerTo(QPoint(200, 800)));
        QTRY_VERIFY(model().state() != NotchState::open);
        QTest::qWait(350);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The bus must be up before the app is launched on it.
        QVERIFY(m_bus.start());
        AppPlatform platform = testPlatform();
        // The colour sampler and the screen capture are replaced by fakes; the remaining parts
        // come from testPlatform().
        platform.colorSampler = [] { return new FakeColorSampler; };
        platform.screenCapture = std::make_unique<FakeScreenCapture>();
        QVERIFY(launch(m_app, std::move(platform)));
        QVERIFY(pointerTo(QPoint(200, 800)));

        // A picture of two lines of text, large enough that writing it as HEIC takes a moment.
        QImage page(1800, 1200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(60);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(100, 300), QStringLiteral("Lunch with Sam at noon"));
        painter.drawText(QPointF(100, 420), QStringLiteral("Table for two"));
        painter.end();
        m_page = QDir::home().filePath(QStringLiteral("Menu.png"));
        QVERIFY(page.save(m_page));
        // This becomes tile 0, which the convert and copy-text tests both act on.
        shelf().add({QUrl::fromLocalFile(m_page)}, false);
    }

    void cleanupTestCase() { m_app.reset(); }

    // Right-click a PNG: Convert to offers JPG and HEIC only; HEIC shelves the new file after it.
    void convertingATileFromItsMenu()
    {
        openOn(NotchTab::shelf);
        QTRY_VERIFY(shelfPane());
        QVERIFY(pointerTo(tile(0)));
        QTest::qWait(100);
        // Button 3 is the right button in X11 numbering.
        QVERIFY(click(3));
        QTRY_VERIFY(shownMenu());
        QCOMPARE(titles(*shownMenu()), (QStringList{"Share with KDE Connect", "Show in Files", "Convert to",
                                                    "Resize", "Compress", "Remove from Shelf"}));
        // Nothing is highlighted at first, so three Downs reach the third entry, "Convert to", and
        // Right opens its submenu.
        QVERIFY(keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("Right")}));
        QTRY_VERIFY(shownMenu(1));
        QCOMPARE(titles(*shownMenu(1)), (QStringList{"JPG", "HEIC"}));
        QTest::qWait(200);
        notchShot(QStringLiteral("shelf-menu.png"), 420);
        // The submenu opens with JPG highlighted, so one Down moves to HEIC.
        QVERIFY(keys({QStringLiteral("Down"), QStringLiteral("Return")}));
        QTRY_VERIFY(!shownMenu());
        QTRY_COMPARE(note(0), QStringLiteral("Working…"));
        // The note is an optional, so it is tested before it is read. The long limit covers the
        // encoding itself.
        QTRY_VERIFY_WITH_TIMEOUT(note(0) && note(0)->startsWith(QStringLiteral("Saved, ")), 20000);
        // The source stays on the shelf and the converted file lands directly behind it.
        QCOMPARE(names(), (QStringList{"Menu.png", "Menu.heic"}));
        const QString heic = QDir::home().filePath(QStringLiteral("Menu.heic"));
        QVERIFY(QFileInfo(heic).size() > 0);
        // The size in the note must be that of the file really written, formatted by the same
        // ByteCount function.
        QVERIFY(note(0)->endsWith(ByteCount::fileSize(QFileInfo(heic).size())));
        QVERIFY(pointerTo({1280, 150})); // in the panel, off the tiles
        QTRY_VERIFY(!shelfPane()->row().animating());
        notchShot(QStringLiteral("shelf-tile-note.png"));
        // 1.8 seconds later the footer shows the size again.
        QTRY_VERIFY_WITH_TIMEOUT(!note(0), 4000);
        closeNotch();
    }

    // "Copy text" on the picture's chip: the words reach another program's paste.
    void copyingAPicturesText()
    {
        openOn(NotchTab::shelf);
        QTRY_VERIFY(shelfPane());
        QVERIFY(pointerTo(tile(0)));
        QTest::qWait(150);
        const QRectF chips = ShelfTile::footer();
        // The footer rectangle gives the height of the chips within the tile, and x = 20 falls on
        // "Copy text". The pointer has rested on the tile first, so the chips are showing by the
        // time it moves onto one.
        QVERIFY(pointerTo(tile(0, QPointF(20, chips.center().y()))));
        QTest::qWait(100);
        QVERIFY(click());
        QTRY_VERIFY_WITH_TIMEOUT(note(0), 20000);
        // Five words in the first line and three in the second make 8.
        QCOMPARE(*note(0), QStringLiteral("8 words copied"));
        QCOMPARE(QString::fromUtf8(XClip::paste()), QStringLiteral("Lunch with Sam at noon\nTable for two"));
        closeNotch();
    }

    // The QR tab: typed text becomes a code, downloaded as a PNG that zbar reads; empty, it asks
    // for text.
    void makingAQRCode()
    {
        // This test opens the notch by its shortcut, without the pointer, and the shortcut also
        // selects the QR tab.
        QVERIFY(keys({QStringLiteral("ctrl+alt+8")}));
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::qr);
        QTRY_VERIFY(qrPane());
        QCOMPARE(qrPane()->editor()->toPlainText(), QStringLiteral("Hello from Kestrum"));
        QTRY_VERIFY(!m_app->notch()->rootView().animating());
        QVERIFY(pointerTo(centre(qrPane()->editor())));
        QTest::qWait(100);
        QVERIFY(click());
        // Synthetic keys go to whichever window is active, so typing must wait until the click has
        // activated the panel and focused the editor.
        QTRY_VERIFY(m_app->notch()->panel().isActiveWindow());
        QTRY_VERIFY(qrPane()->editor()->hasFocus());
        QVERIFY(keys({QStringLiteral("ctrl+a")}));
        QVERIFY(type(QStringLiteral("Lunch")));
        QTRY_COMPARE(qrPane()->editor()->toPlainText(), QStringLiteral("Lunch"));
        // The text is stored while the tab is still open, not on closing.
        QCOMPARE(QSettings().value(QStringLiteral("qr.text")).toString(), QStringLiteral("Lunch"));
        QVERIFY(pointerTo(centre(qrPane()->downloadButton())));
        QTest::qWait(100);
        QVERIFY(click());
        QTRY_COMPARE(qrPane()->noteLabel()->text(), QStringLiteral("Saved to Downloads as QR Lunch.png"));
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QCOMPARE(zbar(downloads + QStringLiteral("/QR Lunch.png")), QStringLiteral("Lunch"));
        QVERIFY(pointerTo(centre(qrPane()->shelfButton())));
        QTest::qWait(100);
        QVERIFY(click());
        QTRY_COMPARE(qrPane()->noteLabel()->text(), QStringLiteral("On the Shelf"));
        // The new file goes to the front of the shelf, ahead of the two Menu files.
        QCOMPARE(shelf().items().first().url.fileName(), QStringLiteral("QR Lunch.png"));
        notchShot(QStringLiteral("qr-tab.png"));
        // The code on screen is the code of the text: zbar reads it off the screenshot.
        const QImage screen = screenshot(QStringLiteral("qr-screen.png"));
        const QRect code(qrPane()->code()->mapToGlobal(QPoint(0, 0)),
                         QSize(QRCodeView::kSide, QRCodeView::kSide));
        const QString crop = QDir::temp().filePath(QStringLiteral("qr-crop.png"));
        // Ten extra pixels on each side leave a margin around the code, which decoders need to
        // find it; the crop is kSide + 20 pixels square.
        QVERIFY(screen.copy(code.adjusted(-10, -10, 10, 10)).save(crop));
        QCOMPARE(zbar(crop), QStringLiteral("Lunch"));
        // Two seconds later the note goes.
        QTRY_COMPARE_WITH_TIMEOUT(qrPane()->noteLabel()->text(), QStringLiteral(" "), 4000);

        QVERIFY(pointerTo(centre(qrPane()->editor())));
        QVERIFY(keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
        QTRY_VERIFY(qrPane()->editor()->toPlainText().isEmpty());
        // With no text the view holds a null code rather than the last one drawn.
        QTRY_VERIFY(qrPane()->code()->code().isNull());
        QVERIFY(pointerTo(centre(qrPane()->copyButton())));
        QTest::qWait(100);
        QVERIFY(click());
        QTRY_COMPARE(qrPane()->noteLabel()->text(), QStringLiteral("Copied"));
        QCOMPARE(XClip::paste(), QByteArray());
        notchShot(QStringLiteral("qr-empty.png"));
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_VERIFY(model().state() != NotchState::open);
        QVERIFY(pointerTo(QPoint(200, 800)));
        QTest::qWait(400);
    }

    // Dragging the code into another program drops its file.
    void draggingTheCodeOut()
    {
        std::unique_ptr<QProcess> target = startTiedChild(
            QStringLiteral(KESTRUM_DRAGSOURCE),
            {QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("400"), QStringLiteral("200")});
        // The child prints this line once it is up; dragging before then could find no window to
        // drop on.
        QCOMPARE(readLineFrom(*target, 5000).trimmed(), QByteArray("ready"));
        // Written before the tab opens, so that the pane starts with this text instead of the
        // empty one the previous test left.
        QSettings().setValue(QStringLiteral("qr.text"), QStringLiteral("Dinner"));
        openOn(NotchTab::qr);
        QTRY_VERIFY(qrPane());
        const QPoint from = centre(qrPane()->code());
        // The first step of (12, 8) is 20 pixels in Manhattan length, past Qt's default drag
        // distance of 10, so the press turns into a drag before the pointer heads for the other
        // window.
        DragHand hand(*target, from,
                      {from + QPoint(12, 8), QPoint(500, 450), QPoint(300, 600), QPoint(305, 602)});
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), 30000);
        QVERIFY(hand.wasOver());
        const QString file =
            qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kestrum/QR Dinner.png");
        // The address is compared in encoded form, so the space in the file name appears as %20.
        QCOMPARE(hand.nextLine(10000).trimmed(), "drop copy copy " + QUrl::fromLocalFile(file).toEncoded());
        QCOMPARE(zbar(file), QStringLiteral("Dinner"));
        // After the drop the notch must close by itself and the model must clear its dragging
        // flag.
        QTRY_VERIFY(model().state() != NotchState::open);
        QTRY_VERIFY(!model().draggingOut());
        stopTiedChild(target);
    }
};

KESTRUM_TEST_MAIN_X11(ShelfToolsTest)
#include "tst_shelftools.moc"
