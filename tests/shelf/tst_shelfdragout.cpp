/*
 * Checks how a drag from the shelf looks: which tiles take part, where each one's picture starts
 * and how they are painted into one image. pieces() walks the items in shelf order, asks a
 * callback for the picture of each selected one and places it as frame() does. compose() then
 * paints the pieces into a single pixmap and reports its top left corner. Frames are in points,
 * with one tile every 108 points along the row.
 */
#include "TestMain.h"
#include "shelf/ShelfDragOut.h"
#include "shelf/ShelfStore.h"

namespace {

// Takes points but allocates twice as many pixels each way, so code that mixed up the two units
// would give a frame of the wrong size.
QImage picture(QSize points, QColor colour)
{
    QImage image(points * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    image.setDevicePixelRatio(2);
    return image;
}

// Fixed ids make the items distinct and repeatable. Adding 1 keeps item 0 from getting the null
// id.
ShelfItem item(int index, const QString& name)
{
    return ShelfItem{QUuid(uint(index + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                     QUrl::fromLocalFile(QStringLiteral("/shelf/") + name), false};
}

} // namespace

// Where the drag images of a drag out start, and what the drag offers.
class ShelfDragOutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A picture is fitted into an 80 x 58 box at (10, 9) of its tile, centred and not enlarged.
    // 220 x 110 scales by 80/220 to 80 x 40, and its top is 9 + (58 - 40) / 2 = 18. For tile 3 the
    // left edge moves by 3 x 108 = 324 to 334.
    void frames_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QSizeF>("picture"); // points
        QTest::addColumn<QRectF>("frame");
        QTest::newRow("a 440 x 220 thumbnail is fitted to 80 x 40, 18 below the top")
            << 0 << QSizeF(220, 110) << QRectF(10, 18, 80, 40);
        QTest::newRow("the same over tile 3") << 3 << QSizeF(220, 110) << QRectF(334, 18, 80, 40);
        QTest::newRow("a 40 x 40 icon is drawn unscaled, centred")
            << 2 << QSizeF(40, 40) << QRectF(246, 18, 40, 40);
        QTest::newRow("the blank placeholder fills the box") << 1 << QSizeF(80, 58) << QRectF(118, 9, 80, 58);
        QTest::newRow("a tall picture is fitted by its height")
            << 0 << QSizeF(100, 290) << QRectF(40, 9, 20, 58);
        QTest::newRow("a 64-point icon shrinks to 58") << 0 << QSizeF(64, 64) << QRectF(21, 9, 58, 58);
        // No scale can be worked out from a zero size, so this must come out as a plain empty
        // frame at the centre of the box, (10 + 40, 9 + 29).
        QTest::newRow("an empty picture stays empty, centred") << 0 << QSizeF(0, 0) << QRectF(50, 38, 0, 0);
    }

    void frames()
    {
        QFETCH(int, tile);
        QFETCH(QSizeF, picture);
        QFETCH(QRectF, frame);
        QCOMPARE(ShelfDragOut::frame(tile, picture), frame);
    }

    void piecesFollowShelfOrderNotSelectionOrder()
    {
        const QList<ShelfItem> items{item(0, "a.png"), item(1, "b.txt"), item(2, "c.png")};
        // Tile 2 was picked first; a set has no order anyway, and the shelf's decides.
        QSet<QUuid> ids;
        ids.insert(items[2].id);
        ids.insert(items[0].id);
        QList<QString> asked;
        const auto pieces = ShelfDragOut::pieces(items, ids, [&](const ShelfItem& it) {
            asked.append(it.url.fileName());
            return it.url.fileName() == QLatin1String("a.png") ? picture({220, 110}, Qt::red)
                                                               : picture({40, 40}, Qt::blue);
        });
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces[0].url, items[0].url);
        QCOMPARE(pieces[1].url, items[2].url);
        QCOMPARE(pieces[0].frame, QRectF(10, 18, 80, 40));
        QCOMPARE(pieces[1].frame, QRectF(246, 18, 40, 40));
        QCOMPARE(asked, (QList<QString>{"a.png", "c.png"})); // unselected tiles are not asked
        QVERIFY(ShelfDragOut::pieces(items, {}, [](const ShelfItem&) { return QImage(); }).isEmpty());
    }

    void storePicturesGiveTheFrames()
    {
        // A tile still loading drags the store's empty placeholder at the box's place.
        ShelfStore store;
        store.add({QUrl::fromLocalFile(QStringLiteral("/nowhere/loading.png"))}, false);
        const ShelfItem shelved = store.items().first();
        const auto pieces = ShelfDragOut::pieces(
            store.items(), {shelved.id}, [&store](const ShelfItem& it) { return store.thumbnail(it); });
        QCOMPARE(pieces.size(), 1);
        QCOMPARE(pieces[0].frame, QRectF(10, 9, 80, 58));
    }

    void oneComposedPicture()
    {
        const QList<ShelfItem> items{item(0, "a.png"), item(1, "b.png"), item(2, "c.png")};
        const auto pieces = ShelfDragOut::pieces(items, {items[0].id, items[2].id}, [](const ShelfItem& it) {
            return it.url.fileName() == QLatin1String("a.png") ? picture({220, 110}, Qt::red)
                                                               : picture({40, 40}, Qt::blue);
        });
        QPointF origin;
        const QPixmap pixmap = ShelfDragOut::compose(pieces, &origin);
        QCOMPARE(origin, QPointF(10, 18));
        // The width runs from the left of the first picture, 10, to the right of the last, 246 +
        // 40 = 286. The unselected tile between them stays in as a transparent gap.
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(276, 40)); // 10 .. 286
        const QImage image = pixmap.toImage();
        // Doubles points to reach pixels, which relies on the pixmap having the ratio of 2 that
        // the pictures have.
        const auto at = [&image](double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); };
        QCOMPARE(at(1, 20), QColor(Qt::red));
        QCOMPARE(at(79, 39), QColor(Qt::red));
        QCOMPARE(at(150, 20).alpha(), 0); // between the two
        // The blue picture starts 246 - 10 = 236 points into the pixmap, so 237 and 275 lie just
        // inside its two ends.
        QCOMPARE(at(237, 1), QColor(Qt::blue));
        QCOMPARE(at(275, 39), QColor(Qt::blue));
    }
};

KESTRUM_TEST_MAIN(ShelfDragOutTest)
#include "tst_shelfdragout.moc"
