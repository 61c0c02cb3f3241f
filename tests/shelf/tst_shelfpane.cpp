/*
 * Runs the whole shelf tab as one widget on a real store and notch model, with fake share and
 * preview services and a clock moved by hand. The store, the model and the host window last for
 * the entire run, while build() refills the shelf and puts a new pane on it. Input arrives as key
 * events sent to the pane, as mouse events on the host's window or as direct calls to the
 * selection and the row; results are read from the selection, the store, the tiles and the
 * recording fakes. As the model is shared, a test that changes it relies on init() or on its own
 * last lines to put it back.
 */
#include "FakeShelfServices.h"
#include "ManualClock.h"
#include "ShelfNames.h"
#include "TestMain.h"
#include "notch/NotchModel.h"
#include "shelf/EmptyDrop.h"
#include "shelf/ShareChooser.h"
#include "shelf/ShelfPane.h"
#include "shelf/ShelfRow.h"
#include "shelf/ShelfSelection.h"
#include "shelf/ShelfStore.h"
#include "shelf/ShelfStrip.h"
#include "shelf/ShelfTile.h"
#include "shelf/ShelfTileActions.h"
#include "ui/ChipButton.h"

#include <QDesktopServices>
#include <QDir>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

// Records what QDesktopServices::openUrl is asked to open.
class Opened : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // Called by name: setUrlHandler() is given the string "open" and finds the slot through the
    // meta-object system. Renaming it here without changing the string would still compile.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

// The shelf tab without a notch around it: its header, keys, hover, tiles and empty state.
class ShelfPaneTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before the shelf and the model so that it outlives both, as they are built on it.
    ManualClock clock;
    FakeShare share;
    FakePreview preview;
    Opened opened;
    std::unique_ptr<ShelfStore> shelf;
    std::unique_ptr<NotchModel> model;
    std::unique_ptr<QWidget> host;
    // A child of the host, yet deleted by hand whenever a test replaces it. It is set to nullptr
    // where no new pane follows at once, so that a later delete does nothing.
    ShelfPane* pane = nullptr;

    QString file(const QString& name, const QByteArray& bytes = "some bytes")
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QFile out(path);
        // QVERIFY expands to a return without a value, which does not compile in a function that
        // returns a string, so it sits in a lambda of its own. A failure is recorded, but the
        // helper carries on.
        [&] { QVERIFY(out.open(QIODevice::WriteOnly)); }();
        out.write(bytes);
        return path;
    }

    QString image(const QString& name, QSize size)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(70, 130, 180));
        // save() picks the format from the suffix, so the name decides between PNG and JPEG.
        [&] { QVERIFY(picture.save(path)); }();
        return path;
    }

    // A fresh shelf holding `paths` front first, and a new pane on it.
    void build(const QStringList& paths)
    {
        // The old pane goes before the shelf is emptied, so it never sees the change. The drag
        // test may already have deleted it, and deleting nullptr is harmless.
        delete pane;
        pane = nullptr;
        shelf->clear();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        shelf->add(urls, false);
        pane = new ShelfPane(*model, *shelf, ShelfServices{&share, &preview, nullptr}, clock, host.get());
        host->layout()->addWidget(pane);
        // Lets pending layout and paint work run, so that tiles have their final places before a
        // test measures or clicks them.
        QCoreApplication::processEvents();
    }

    const QList<ShelfItem>& items() const { return shelf->items(); }

    // Names come in shelf order whatever the order of picking, so a selection can be compared as
    // one string.
    QString selectedNames() const { return fileNames(pane->selection().selected()).join(QLatin1Char(',')); }

    // Answers whether the pane handled the key.
    bool key(int code, Qt::KeyboardModifiers modifiers = {}, bool repeat = false, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text, repeat);
        // A new event starts out accepted. With the flag cleared, only a handler that accepts the
        // key on purpose counts as having handled it.
        press.setAccepted(false);
        QCoreApplication::sendEvent(pane, &press);
        return press.isAccepted();
    }

    // Writes all four files again on every call, which also brings back the one that the pruning
    // test deletes.
    QStringList four()
    {
        return {image(QStringLiteral("photo.png"), {400, 300}), file(QStringLiteral("notes.txt")),
                file(QStringLiteral("report.pdf"), "%PDF-1.4\n"),
                image(QStringLiteral("cover.jpg"), {200, 200})};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Routes file URLs to the recorder, so that opening a tile starts no desktop application
        // during the tests.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        shelf = std::make_unique<ShelfStore>(clock);
        model = std::make_unique<NotchModel>(NotchGeometry(), clock);
        model->setTab(NotchTab::shelf);
        model->open();
        host = std::make_unique<QWidget>();
        // Four tiles need 4 x 108 - 8 = 424, so they fit in this width and their positions do not
        // depend on scrolling.
        host->resize(676, 200);
        new QVBoxLayout(host.get());
        host->show();
    }

    void cleanupTestCase()
    {
        // The handler points at a member of this test, so it is withdrawn before that member goes.
        // The pane is then deleted ahead of the host, which would otherwise delete it as its
        // child.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        delete pane;
        host.reset();
    }

    // Runs before every data row. The recorders only ever append, so they are emptied here, and
    // open() undoes a forceClose() left by an earlier test.
    void init()
    {
        share.sent.clear();
        share.asked = 0;
        preview.shown.clear();
        opened.urls.clear();
        model->open();
    }

    void emptyShelfShowsOnlyTheTitleAndTheDropTarget()
    {
        build({});
        QVERIFY(pane->emptyDrop().isVisible());
        QVERIFY(!pane->strip().isVisible());
        QVERIFY(!pane->shareChip().isVisible());
        QVERIFY(!pane->removeChip().isVisible());
        QCOMPARE(pane->emptyDrop().title(), QStringLiteral("Drop files anywhere here"));
        // Arrows and Ctrl+A are the tab's even with nothing to move over; the rest is not.
        QVERIFY(key(Qt::Key_Right));
        QVERIFY(key(Qt::Key_Left, Qt::ShiftModifier));
        QVERIFY(key(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(!key(Qt::Key_Space));
        QVERIFY(!key(Qt::Key_Return));
        QVERIFY(!key(Qt::Key_Delete));
        QVERIFY(pane->selection().ids().isEmpty());
        // The pane is as tall as the header and the drop target.
        QCOMPARE(pane->sizeHint().height(), 20 + 3 + EmptyDrop::kMinimumHeight);
    }

    void emptyDropLightsUpWhileFilesHover()
    {
        build({});
        EmptyDrop& drop = pane->emptyDrop();
        model->setDropTargeted(true);
        QCOMPARE(drop.title(), QStringLiteral("Let go to shelve it"));
        QVERIFY(drop.animating());
        clock.advance(100ms);
        const double midway = drop.progress();
        // Proves movement without fixing the curve; the upper bound lies above 1 because a spring
        // may overshoot its target.
        QVERIFY(midway > 0.3 && midway < 1.2);
        clock.advance(2s);
        QVERIFY(!drop.animating()); // a settled spring runs no timer
        QCOMPARE(drop.progress(), 1.0);
        model->setDropTargeted(false);
        QCOMPARE(drop.title(), QStringLiteral("Drop files anywhere here"));
        clock.advance(2s);
        QCOMPARE(drop.progress(), 0.0);
    }

    // A single selected tile is not treated as a group: the chips still act on the whole shelf,
    // and the row with three shows them switching to the selection.
    void headerChips_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QStringList>("shared");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("none: the whole shelf")
            << 0 << "Share all"
            << "Clear all" << QStringList{"photo.png", "notes.txt", "report.pdf", "cover.jpg"}
            << QStringList{};
        QTest::newRow("one: still the whole shelf")
            << 1 << "Share all"
            << "Clear all" << QStringList{"photo.png", "notes.txt", "report.pdf", "cover.jpg"}
            << QStringList{};
        QTest::newRow("three: those three")
            << 3 << "Share 3"
            << "Remove 3" << QStringList{"photo.png", "notes.txt", "report.pdf"} << QStringList{"cover.jpg"};
    }

    void headerChips()
    {
        QFETCH(int, selected);
        QFETCH(QString, share);
        QFETCH(QString, remove);
        QFETCH(QStringList, shared);
        QFETCH(QStringList, left);
        build(four());
        // The first step selects the first tile and the later ones extend from it, so 3 picks
        // photo.png, notes.txt and report.pdf.
        for (int i = 0; i < selected; ++i)
            pane->selection().step(1, i > 0);
        QCOMPARE(pane->shareChip().text(), share);
        QCOMPARE(pane->removeChip().text(), remove);
        QVERIFY(pane->shareChip().isVisible());

        pane->shareChip().click();
        ShareChooser* chooser = nullptr;
        // The chooser is a window of its own, so it is looked up among the top-level widgets.
        // Hidden ones are skipped because a chooser from an earlier row may still exist.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<ShareChooser*>(window); found && found->isVisible())
                chooser = found;
        }
        QVERIFY(chooser);
        QStringList offered;
        for (const QString& path : chooser->paths())
            offered.append(QFileInfo(path).fileName());
        QCOMPARE(offered, shared);
        chooser->cancel();
        // Waits for it to go, as the next row's search would otherwise pick up this chooser
        // instead of its own.
        QTRY_VERIFY(!chooser->isVisible());

        pane->removeChip().click();
        QCOMPARE(fileNames(items()), left);
        // Every file stays on disk.
        for (const QString& name : shared)
            QVERIFY(QFileInfo::exists(m_dir.path() + QLatin1Char('/') + name));
    }

    // Each row is one key press from a given starting selection. An empty effect means that the
    // key previewed, opened and removed nothing.
    void keys_data()
    {
        QTest::addColumn<QString>(
            "state"); // none: nothing selected; one: notes.txt; three: all but cover.jpg
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("selected"); // afterwards
        QTest::addColumn<QString>("effect");   // previewed:, opened:, left:

        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("right, nothing selected: the first")
            << "none" << int(Qt::Key_Right) << none << false << "" << true << "photo.png"
            << "";
        QTest::newRow("left, nothing selected: the last")
            << "none" << int(Qt::Key_Left) << none << false << "" << true << "cover.jpg"
            << "";
        // A held arrow keeps walking, unlike held Space or Return further down, which are left
        // unhandled.
        QTest::newRow("right repeats")
            << "one" << int(Qt::Key_Right) << none << true << "" << true << "report.pdf"
            << "";
        QTest::newRow("shift-right extends")
            << "one" << int(Qt::Key_Right) << shift << false << "" << true << "notes.txt,report.pdf"
            << "";
        QTest::newRow("ctrl-shift-right extends too")
            << "one" << int(Qt::Key_Right) << (shift | ctrl) << false << "" << true << "notes.txt,report.pdf"
            << "";
        QTest::newRow("space previews the cursor's file")
            << "one" << int(Qt::Key_Space) << none << false << " " << true << "notes.txt"
            << "previewed:notes.txt";
        // The cursor is the tile that the last step reached, here report.pdf, and the preview
        // follows it rather than the selection.
        QTest::newRow("space with three previews only the cursor's")
            << "three" << int(Qt::Key_Space) << none << false << " " << true
            << "photo.png,notes.txt,report.pdf"
            << "previewed:report.pdf";
        QTest::newRow("space without a cursor")
            << "none" << int(Qt::Key_Space) << none << false << " " << false << ""
            << "";
        QTest::newRow("space held does not repeat")
            << "one" << int(Qt::Key_Space) << none << true << " " << false << "notes.txt"
            << "";
        QTest::newRow("return opens the selected files") << "three" << int(Qt::Key_Return) << none << false
                                                         << "\r" << true << "photo.png,notes.txt,report.pdf"
                                                         << "opened:photo.png,notes.txt,report.pdf";
        QTest::newRow("enter on the keypad")
            << "one" << int(Qt::Key_Enter) << none << false << "\r" << true << "notes.txt"
            << "opened:notes.txt";
        QTest::newRow("return with nothing selected")
            << "none" << int(Qt::Key_Return) << none << false << "\r" << false << ""
            << "";
        QTest::newRow("return held does not repeat")
            << "one" << int(Qt::Key_Return) << none << true << "\r" << false << "notes.txt"
            << "";
        // The tile that moves into the gap becomes the selected one, so pressing again removes the
        // next file.
        QTest::newRow("delete walks on")
            << "one" << int(Qt::Key_Delete) << none << false << "" << true << "report.pdf"
            << "left:photo.png,report.pdf,cover.jpg";
        QTest::newRow("backspace repeats")
            << "one" << int(Qt::Key_Backspace) << none << true << "" << true << "report.pdf"
            << "left:photo.png,report.pdf,cover.jpg";
        // There is no usable key code here, only the character 0x7f, so the pane has to look at
        // the text of the event as well.
        QTest::newRow("the delete character")
            << "one" << int(Qt::Key_unknown) << none << false << "\x7f" << true << "report.pdf"
            << "left:photo.png,report.pdf,cover.jpg";
        // After a group is removed no neighbour is selected, so a further press does not go on
        // deleting.
        QTest::newRow("delete three leaves nothing selected")
            << "three" << int(Qt::Key_Delete) << none << false << "" << true << ""
            << "left:cover.jpg";
        QTest::newRow("delete with nothing selected")
            << "none" << int(Qt::Key_Delete) << none << false << "" << false << ""
            << "";
        QTest::newRow("ctrl-a selects all") << "one" << int(Qt::Key_A) << ctrl << false << "a" << true
                                            << "photo.png,notes.txt,report.pdf,cover.jpg"
                                            << "";
        QTest::newRow("ctrl-shift-a selects all") << "none" << int(Qt::Key_A) << (ctrl | shift) << false
                                                  << "A" << true << "photo.png,notes.txt,report.pdf,cover.jpg"
                                                  << "";
        QTest::newRow("plain a is not the tab's")
            << "one" << int(Qt::Key_A) << none << false << "a" << false << "notes.txt"
            << "";
        QTest::newRow("escape with three clears")
            << "three" << int(Qt::Key_Escape) << none << false << "" << true << ""
            << "";
        QTest::newRow("escape with one is the panel's")
            << "one" << int(Qt::Key_Escape) << none << false << "" << false << "notes.txt"
            << "";
        // A fresh Escape clears these three; its repeats are not taken, so the selection stays as
        // it is.
        QTest::newRow("escape held is the panel's") << "three" << int(Qt::Key_Escape) << none << true << ""
                                                    << false << "photo.png,notes.txt,report.pdf"
                                                    << "";
        QTest::newRow("other keys are the panel's")
            << "one" << int(Qt::Key_3) << ctrl << false << "3" << false << "notes.txt"
            << "";
    }

    void keys()
    {
        QFETCH(QString, state);
        QFETCH(int, code);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(QString, text);
        QFETCH(bool, handled);
        QFETCH(QString, selected);
        QFETCH(QString, effect);
        build(four());
        if (state == QLatin1String("one")) {
            // Without extending, the second step replaces photo.png by notes.txt. The steps with
            // true below keep what was selected and add to it.
            pane->selection().step(1, false);
            pane->selection().step(1, false);
        } else if (state == QLatin1String("three")) {
            pane->selection().step(1, false);
            pane->selection().step(1, true);
            pane->selection().step(1, true);
        }
        QCOMPARE(key(code, Qt::KeyboardModifiers(modifiers), repeat, text), handled);
        QCOMPARE(selectedNames(), selected);
        QStringList previewed;
        for (const QString& path : preview.shown)
            previewed.append(QFileInfo(path).fileName());
        QStringList openedNames;
        for (const QUrl& url : opened.urls)
            openedNames.append(url.fileName());
        // The numbers passed to mid() are the lengths of the prefixes: 10 for "previewed:", 7 for
        // "opened:" and 5 for "left:". The else branches make sure that a key had no effect
        // besides the one its row names.
        if (effect.startsWith(QLatin1String("previewed:")))
            QCOMPARE(previewed.join(QLatin1Char(',')), effect.mid(10));
        else
            QVERIFY(previewed.isEmpty());
        if (effect.startsWith(QLatin1String("opened:")))
            QCOMPARE(openedNames.join(QLatin1Char(',')), effect.mid(7));
        else
            QVERIFY(opened.urls.isEmpty());
        if (effect.startsWith(QLatin1String("left:")))
            QCOMPARE(fileNames(items()).join(QLatin1Char(',')), effect.mid(5));
        else
            QCOMPARE(items().size(), 4);
    }

    void escapeIsTakenBeforeThePanelOnlyWithTwoOrMore_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("taken");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << true;
    }

    void escapeIsTakenBeforeThePanelOnlyWithTwoOrMore()
    {
        QFETCH(int, selected);
        QFETCH(bool, taken);
        build(four());
        for (int i = 0; i < selected; ++i)
            pane->selection().step(1, i > 0);
        // Qt sends this event ahead of matching shortcuts. Accepting it claims the key for the
        // widget, which then gets an ordinary key press instead of the shortcut firing.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
        override.setAccepted(false);
        QCoreApplication::sendEvent(pane, &override);
        QCOMPARE(override.isAccepted(), taken);
    }

    void holdingDeleteEmptiesTheShelfFromTheSelectedTileOn()
    {
        build(four());
        pane->selection().step(1, false); // photo.png
        pane->selection().step(1, false); // notes.txt
        QStringList gone;
        // Ends when the pane no longer handles the key, which happens once nothing is left to
        // select. From notes.txt the deletions run to the end of the row, and then photo.png, the
        // tile before, goes last.
        while (key(Qt::Key_Delete, {}, true))
            gone.append(QString::number(items().size()));
        QVERIFY(items().isEmpty());
        QCOMPARE(gone, (QStringList{"3", "2", "1", "0"}));
        QVERIFY(pane->emptyDrop().isVisible());
    }

    // Tiles are 100 wide and start every 108, so the second covers 108 to 208 and the last 324 to
    // 424. Both edges belong to the tile, and the 8 between two tiles belong to none.
    void hover_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("hovered");
        QTest::newRow("first tile") << 10.0 << "photo.png";
        QTest::newRow("its right edge") << 100.0 << "photo.png";
        QTest::newRow("the gap after it") << 101.0 << "";
        QTest::newRow("second tile's left edge") << 108.0 << "notes.txt";
        QTest::newRow("the last tile's right edge") << 424.0 << "cover.jpg";
        QTest::newRow("past the end") << 440.0 << "";
        QTest::newRow("left of the row") << -1.0 << "";
    }

    void hover()
    {
        QFETCH(double, x);
        QFETCH(QString, hovered);
        build(four());
        // Given directly as an x within the row, so no real pointer has to move.
        pane->row().hoverAt(x);
        const auto id = pane->row().hoveredID();
        // Stays empty when no tile is hovered, which is what the rows with an empty name expect.
        QString name;
        for (const ShelfItem& item : items()) {
            if (id && item.id == *id)
                name = item.url.fileName();
        }
        QCOMPARE(name, hovered);
        // Any change of the shelf forgets the hover until the pointer moves again.
        if (id) {
            shelf->add({QUrl::fromLocalFile(file(QStringLiteral("new.txt")))}, false);
            QVERIFY(!pane->row().hoveredID());
        }
    }

    void hoverLookAndGroups()
    {
        build(four());
        ShelfRow& row = pane->row();
        // A lone selected tile looks hovered wherever the pointer is; the hovered one too.
        pane->selection().step(1, false); // photo.png
        // 250 falls in tile 2, which covers 216 to 316.
        row.hoverAt(250);                 // report.pdf
        QVERIFY(row.tile(0).hovering());
        QVERIFY(row.tile(2).hovering());
        QVERIFY(!row.tile(1).hovering());
        QCOMPARE(row.tile(0).group().size(), 1);
        // With two selected only the tile under the pointer does; the group is the selection.
        pane->selection().step(1, true); // photo.png, notes.txt
        QVERIFY(!row.tile(0).hovering());
        QVERIFY(row.tile(2).hovering());
        QCOMPARE(fileNames(row.tile(1).group()), (QStringList{"photo.png", "notes.txt"}));
        QCOMPARE(fileNames(row.tile(2).group()), (QStringList{"report.pdf"})); // not selected: itself
        QVERIFY(row.tile(0).selected() && !row.tile(2).selected());
    }

    void footerShowsNoteOverChipsOverSize()
    {
        build(four());
        ShelfRow& row = pane->row();
        QCOMPARE(row.tile(0).footerShows(), ShelfTile::Footer::size);
        row.hoverAt(50);
        QCOMPARE(row.tile(0).footerShows(), ShelfTile::Footer::chips);
        QCOMPARE(row.tile(0).chips().size(), 3); // an image: text, QR, share
        row.hoverAt(150);
        QCOMPARE(row.tile(1).chips().size(), 1); // a text file: share alone
        // A lone chip is centred in the 100-wide tile: (100 - 26) / 2 = 37.
        QCOMPARE(row.tile(1).chips().first().frame, QRectF(37, ShelfTile::height() - 29, 26, 20));
        row.hoverAt(50);
        // The three chips together span 7 to 93, which leaves 7 free on either side.
        QCOMPARE(row.tile(0).chips().first().frame.left(), 7.0);
        QCOMPARE(row.tile(0).chips().last().frame.right(), 93.0);

        // A note lasts 1800 ms by the manual clock: it is still there after 1799 and gone one
        // millisecond later, when the hovered tile gets its chips back.
        pane->actions().flash(items()[0].id, QStringLiteral("1 word copied"));
        QCOMPARE(row.tile(0).footerShows(), ShelfTile::Footer::note);
        QVERIFY(row.tile(0).chips().isEmpty()); // no chips while a note shows, hovered or not
        // This point was on the middle chip a moment ago; with the note over it there is nothing
        // to press.
        QVERIFY(!row.tile(0).control(QPointF(50, ShelfTile::height() - 19)));
        clock.advance(1799ms);
        QCOMPARE(*row.tile(0).note(), QStringLiteral("1 word copied"));
        clock.advance(1ms);
        QVERIFY(!row.tile(0).note());
        QCOMPARE(row.tile(0).footerShows(), ShelfTile::Footer::chips);
    }

    void tileHelpAndControls()
    {
        build(four());
        ShelfRow& row = pane->row();
        row.hoverAt(50);
        // Taken after hoverAt(), so this copy describes the tile with its hover controls.
        const ShelfTile tile = row.tile(0);
        // (87, 12) lies on the remove button. The next point is bare tile, where the tip is the
        // path of the file.
        QCOMPARE(tile.toolTip(QPointF(87, 12)), QStringLiteral("Remove from Shelf"));
        QCOMPARE(tile.toolTip(QPointF(50, 40)), items()[0].url.path());
        QCOMPARE(tile.toolTip(QPointF(20, ShelfTile::height() - 19)), QStringLiteral("Copy text"));
        QCOMPARE(tile.toolTip(QPointF(50, ShelfTile::height() - 19)), QStringLiteral("Scan QR code"));
        QCOMPARE(tile.toolTip(QPointF(80, ShelfTile::height() - 19)),
                 QStringLiteral("Share with KDE Connect"));
        QCOMPARE(tile.control(QPointF(87, 12)), std::optional(ShelfTile::Control::remove));
        // An unhovered tile has no controls at all.
        QVERIFY(!row.tile(1).control(QPointF(87, 12)));
        QCOMPARE(row.tile(1).toolTip(QPointF(87, 12)), items()[1].url.path());
    }

    void removeButtonRemovesItsOwnTileOnly()
    {
        build(four());
        pane->selection().step(1, false);
        pane->selection().step(1, true);
        pane->selection().step(1, true); // three selected
        QWindow* window = host->windowHandle();
        // Starts from the point (87, 12) within tile 1, adds 108 for the tile and the padding for
        // the row, then maps to the host, whose window receives the events.
        const QPoint button = pane->row().mapTo(host.get(), QPoint(ShelfRow::kPadding + 108 + 87, 12));
        // The remove button exists only on a hovered tile, so the pointer has to be noticed there
        // before the press.
        QTest::mouseMove(window, button);
        QTRY_VERIFY(pane->row().hoveredID() == items()[1].id);
        QTest::mouseClick(window, Qt::LeftButton, {}, button);
        QCOMPARE(fileNames(items()), (QStringList{"photo.png", "report.pdf", "cover.jpg"}));
        QCOMPARE(selectedNames(), QStringLiteral("photo.png,report.pdf")); // the press changed no selection
        QCOMPARE(pane->selection().presses(), 1);
    }

    void shareChipOffersItsOwnFile()
    {
        build(four());
        // With all four selected, a chip that went by the group instead of its own tile would
        // offer four paths.
        pane->selection().selectAll();
        QWindow* window = host->windowHandle();
        const QPoint chip =
            pane->row().mapTo(host.get(), QPoint(ShelfRow::kPadding + 108 + 50, ShelfTile::height() - 19));
        QTest::mouseMove(window, chip);
        QTRY_VERIFY(pane->row().hoveredID() == items()[1].id);
        QTest::mouseClick(window, Qt::LeftButton, {}, chip);
        ShareChooser* chooser = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<ShareChooser*>(top); found && found->isVisible())
                chooser = found;
        }
        // The search above may find nothing, so this has to hold before the pointer is used.
        QVERIFY(chooser);
        QCOMPARE(chooser->paths(), QStringList{items()[1].url.toLocalFile()});
        chooser->cancel();
        QCOMPARE(pane->selection().ids().size(), 4);
    }

    void pressesCountOncePerPressAndGiveTheKeyboard()
    {
        build(four());
        int asked = 0;
        // Counts how often the pane asks the notch for the keyboard, which should happen once per
        // counted press.
        model->setTakeKeyboard([&asked] { ++asked; });
        QWindow* window = host->windowHandle();
        const auto at = [this](double x, double y) {
            return pane->row().mapTo(host.get(), QPoint(int(ShelfRow::kPadding + x), int(y)));
        };
        // A plain click: one press however many widgets the event passes through.
        QTest::mouseClick(window, Qt::LeftButton, {}, at(150, 40));
        QCOMPARE(pane->selection().presses(), 1);
        QCOMPARE(asked, 1);
        QCOMPARE(selectedNames(), QStringLiteral("notes.txt"));
        // Ctrl adds to the selection instead of replacing it, and the names still come in shelf
        // order although photo.png was clicked second.
        QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, at(20, 40));
        QCOMPARE(selectedNames(), QStringLiteral("photo.png,notes.txt"));
        // 370 is in tile 3. The range takes in everything up to it, so report.pdf joins without a
        // click of its own.
        QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at(370, 40));
        QCOMPARE(selectedNames(), QStringLiteral("photo.png,notes.txt,report.pdf,cover.jpg"));
        QCOMPARE(pane->selection().presses(), 3);
        QCOMPARE(asked, 3);
        // A click outside the strip is not the strip's.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(600, 190));
        QCOMPARE(pane->selection().presses(), 3);
        // Nor is any click while the notch is not open, which also clears the selection.
        model->forceClose();
        QVERIFY(pane->selection().ids().isEmpty());
        QTest::mouseClick(window, Qt::LeftButton, {}, at(150, 40));
        QCOMPARE(pane->selection().presses(), 3);
        QVERIFY(pane->selection().ids().isEmpty());
        // The model outlives this test, while the callback refers to the local counter, so it is
        // taken out again.
        model->setTakeKeyboard({});
    }

    void aDragOutOutlivesItsPane()
    {
        build(four());
        QWindow* window = host->windowHandle();
        const auto at = [this](int tile, int dx = 0) {
            return pane->row().mapTo(host.get(), QPoint(ShelfRow::kPadding + 108 * tile + 50 + dx, 40));
        };
        QTest::mouseClick(window, Qt::LeftButton, {}, at(2));
        // Tile 2 was picked first and tile 0 second, so the URLs checked below show that the drag
        // goes by shelf order.
        QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, at(0));
        QCOMPARE(selectedNames(), QStringLiteral("photo.png,report.pdf"));
        QList<QUrl> offered;
        bool flying = false;
        QPointer<QDrag> started;
        // As the notch's drag-out watch does mid-drag, the pane goes while the drag runs.
        pane->selection().setDragRunner([&](QDrag& drag) {
            offered = drag.mimeData()->urls();
            started = &drag;
            delete pane;
            pane = nullptr;
            // Read after the pane is gone: the selection must have been kept alive apart from the
            // pane that it came from.
            flying = ShelfSelection::inFlight() != nullptr;
        });
        const QPoint press = at(2);
        // Both points are worked out before the drag begins, because at() maps through the pane
        // and the runner deletes it.
        const QPoint end = at(2, 6);
        QTest::mousePress(window, Qt::LeftButton, {}, press);
        QTest::mouseMove(window, at(2, 3));
        QVERIFY(!started); // 3 points is still a click
        QTest::mouseMove(window, end);
        QVERIFY(started);
        QTest::mouseRelease(window, Qt::LeftButton, {}, end);
        QCOMPARE(offered, (QList<QUrl>{items()[0].url, items()[2].url}));
        QVERIFY(flying);
        QVERIFY(model->draggingOut());
        // The selection, the drag's source, stays until the drag is let go of.
        QCoreApplication::processEvents();
        QVERIFY(ShelfSelection::inFlight());
        delete started.data();
        // Letting go of the drag frees the selection on a later turn of the event loop, not within
        // the delete.
        QTRY_VERIFY(!ShelfSelection::inFlight());
        // The flag is in the shared model, so it is put back for the tests that follow.
        model->setDraggingOut(false);
        QCOMPARE(items().size(), 4); // dragging out takes nothing off the shelf
    }

    void aDoubleClickIsTwoPresses()
    {
        build(four());
        QWindow* window = host->windowHandle();
        const QPoint tile = pane->row().mapTo(host.get(), QPoint(ShelfRow::kPadding + 108 + 50, 40));
        QTest::mouseDClick(window, Qt::LeftButton, Qt::ControlModifier, tile);
        // Two Ctrl-presses toggle twice, and the double click itself adds nothing.
        QCOMPARE(pane->selection().presses(), 2);
        // The first press put notes.txt into the selection and the second took it out again.
        QCOMPARE(selectedNames(), QString());
    }

    void aVerticalWheelScrollsTheStripSideways()
    {
        QStringList paths = four();
        // Twelve tiles need 12 x 108 - 8 = 1288, far more than the host's 676, so there is
        // something to scroll.
        for (int i = 0; i < 8; ++i)
            paths.append(file(QStringLiteral("more%1.txt").arg(i)));
        build(paths);
        QScrollBar* bar = pane->strip().horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QWidget* viewport = pane->strip().viewport();
        // An angle delta of 120 is one step of an ordinary wheel. The pixel delta is empty and the
        // horizontal part zero, so the strip has to turn the vertical angle into sideways
        // movement.
        QWheelEvent down(QPointF(100, 50), viewport->mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &down);
        QCOMPARE(bar->value(), 60);
        // The tiles are hit where they now show.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {},
                          viewport->mapTo(host.get(), QPoint(2 + 10, 40))); // row x 70: tile 0
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {},
                          viewport->mapTo(host.get(), QPoint(60, 40))); // row x 120: tile 1
        // The second plain click replaced the first one's selection. Without the 60 of scrolling
        // counted in, it would have hit tile 0 again.
        QCOMPARE(selectedNames(), QStringLiteral("notes.txt"));
    }

    void clicksInAnotherWindowDoNotCount()
    {
        build(four());
        pane->selection().step(1, false);
        QWidget other;
        other.resize(300, 200);
        other.show();
        // A click sent before the window is exposed might not be delivered, and the test would
        // then pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 40));
        QCOMPARE(pane->selection().presses(), 0);
        QCOMPARE(selectedNames(), QStringLiteral("photo.png"));
    }

    void shortcutOpeningTakesTheKeyboardOnce()
    {
        build(four());
        model->forceClose();
        model->openFromKeyboard(NotchTab::shelf, NotchModel::KeyFocus::shelf);
        QVERIFY(!model->keyFocus()); // served at once
        // The request is taken at once but the tile is selected later, so the selection is still
        // empty here.
        QVERIFY(pane->selection().ids().isEmpty());
        QTRY_COMPARE(selectedNames(), QStringLiteral("photo.png")); // on the next turn
        // A selection that is there is kept.
        pane->selection().step(1, false);
        model->setKeyFocus(NotchModel::KeyFocus::shelf);
        QVERIFY(!model->keyFocus());
        // Runs the delayed step, so that the check below shows it left the selection alone and not
        // merely that it had yet to run.
        QCoreApplication::processEvents();
        QCOMPARE(selectedNames(), QStringLiteral("notes.txt"));
        // Another pane's request is left alone.
        model->setKeyFocus(NotchModel::KeyFocus::note);
        QCOMPARE(model->keyFocus(), std::optional(NotchModel::KeyFocus::note));
        // Nothing here serves the other pane's request, so it is withdrawn from the shared model
        // by hand.
        model->setKeyFocus(std::nullopt);
    }

    void aPaneBuiltForAKeyboardOpeningSelectsTheFirstTile()
    {
        build(four());
        // The request is made while no pane exists, so the new one has to pick it up as it is
        // built, without any change to notify it.
        delete pane;
        pane = nullptr;
        model->setKeyFocus(NotchModel::KeyFocus::shelf);
        pane = new ShelfPane(*model, *shelf, ShelfServices{&share, &preview, nullptr}, clock, host.get());
        host->layout()->addWidget(pane);
        QVERIFY(!model->keyFocus());
        QTRY_COMPARE(selectedNames(), QStringLiteral("photo.png"));
    }

    void vanishedFilesArePrunedWhenTheTabShows()
    {
        const QStringList paths = four();
        build(paths);
        QFile::remove(paths[1]);
        // Deleting the file does not change the shelf by itself; the entry goes when a pane is
        // built on it.
        QCOMPARE(items().size(), 4);
        delete pane;
        // Built by hand because build() would empty and refill the shelf, and then it would be
        // unclear which step dropped the entry.
        pane = new ShelfPane(*model, *shelf, ShelfServices{&share, &preview, nullptr}, clock, host.get());
        host->layout()->addWidget(pane);
        QCOMPARE(fileNames(items()), (QStringList{"photo.png", "report.pdf", "cover.jpg"}));
    }

    void tilesAnimateInAndOut()
    {
        build(four());
        ShelfRow& row = pane->row();
        QVERIFY(!row.animating());
        shelf->add({QUrl::fromLocalFile(file(QStringLiteral("later.txt")))}, false);
        QVERIFY(row.animating());
        // Room for the new tile is made at once, not as it slides in: 5 x 108 - 8 for the tiles
        // and 4 around them give 536.
        QCOMPARE(row.sizeHint().width(), 5 * 108 - 8 + 4);
        // The tiles are still moving at 199 ms and must have come to rest by 219 ms.
        clock.advance(199ms);
        QVERIFY(row.animating());
        clock.advance(20ms);
        QVERIFY(!row.animating()); // no timer once the tiles are in place
        shelf->remove({items()[0]});
        QVERIFY(row.animating());
        clock.advance(250ms);
        QVERIFY(!row.animating());
    }
};

KESTRUM_TEST_MAIN(ShelfPaneTest)
#include "tst_shelfpane.moc"
