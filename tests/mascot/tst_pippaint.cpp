/*
 * Paints poses into small images and reads pixels back, so painting order, piece motion, eyelids
 * and gaze are checked by what ends up in the image. The first tests use a pose made of squares
 * with known corners, drawn at 200 pixels per unit; the later ones draw the PipArt artwork at 1000
 * pixels per unit and find its features through its own paths. Both drawing helpers scale the
 * painter, so paths stay in unit coordinates and samples are converted by the same factor. The
 * blink and gaze tests compare two renderings, one of them at rest.
 */
#include "PoseTable.h"
#include "TestMain.h"
#include "mascot/PipArt.h"
#include "mascot/PipPose.h"

#include <QPainter>

namespace {

using Verb = PipPath::Verb;

// A square, counter-clockwise on screen, or clockwise for a hole.
QList<PipPath::Op> square(qreal x, qreal y, qreal side, bool hole = false)
{
    // Both directions start and end at (x, y), but the hole runs the other way round. Joined to an
    // enclosing square, its winding cancels the outer one (+1 - 1 = 0), so that area stays
    // unfilled.
    QList<PipPath::Op> ops{{Verb::move, {x, y}}};
    if (hole)
        ops += {{Verb::line, {x + side, y}}, {Verb::line, {x + side, y + side}}, {Verb::line, {x, y + side}}};
    else
        ops += {{Verb::line, {x, y + side}}, {Verb::line, {x + side, y + side}}, {Verb::line, {x + side, y}}};
    ops += {{Verb::line, {x, y}}, {Verb::close, {}}};
    return ops;
}

PipPath path(QList<PipPath::Op> ops)
{
    return PipPath(std::move(ops));
}

const QColor inkColor(20, 20, 60);
const QColor creamColor(250, 240, 220);
const QColor red(200, 0, 0);
const QColor green(0, 160, 0);
const QColor blue(0, 0, 200);

// The body is a square with a hole; two layers overlap; three pieces.
PipPose squares()
{
    // The tests' sample points depend on these positions. The layers span 0.2 to 0.5 and 0.3 to
    // 0.6, so they overlap from 0.3 to 0.5; the hole spans 0.65 to 0.75 across and 0.3 to 0.4
    // down, clear of both.
    PipPose pose;
    pose.aspect = 1;
    pose.ink = inkColor;
    pose.cream = creamColor;
    pose.body = path(square(0.1, 0.1, 0.8) + square(0.65, 0.3, 0.1, true));
    pose.layers = {{path(square(0.2, 0.2, 0.3)), red}, {path(square(0.3, 0.3, 0.3)), green}};
    pose.pieces = {
        {path(square(0.0, 0.0, 0.08)), {}, QPointF(0.04, 0.04), true}, // outside, no layers: cream
        {path(square(0.7, 0.7, 0.1)), {}, QPointF(0.75, 0.75), false}, // on the body: ink
        {path(square(0.9, 0.0, 0.1)),
         {{path(square(0.92, 0.02, 0.03)), blue}},
         {},
         true}, // outside with a layer: ink
    };
    return pose;
}

QImage paint(const PipPose& pose, const PipPose::PieceMotion& motion = {}, QColor background = Qt::white)
{
    // The format has no alpha, so a half-transparent piece blends with the background colour. At
    // 200 pixels per unit the edges in squares() fall on whole pixels, such as 0.65 at 130 and
    // 0.92 at 184.
    QImage image(QSize(200, 200), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.scale(200, 200);
    pose.paint(painter, motion);
    return image;
}

QColor at(const QImage& image, qreal x, qreal y)
{
    return image.pixelColor(int(x * 200), int(y * 200));
}

QImage standing(qreal blink, QSizeF gaze, int width = 1000)
{
    // int() drops the fraction of the height, and the extra row keeps the last, partly covered one
    // in the image. The tests convert pixels to units with a fixed 1000, so they rely on the
    // default width.
    QImage image(QSize(width, int(width * PipArt::aspect) + 1), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.scale(width, width);
    PipArt::paint(painter, blink, gaze);
    return image;
}

bool same(QColor a, QColor b, int tolerance = 2)
{
    // Each channel must be within the tolerance on its own, and alpha is ignored.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test it is named after.
class PipPaintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintingOrder()
    {
        const QImage image = paint(squares());
        QCOMPARE(at(image, 0.15, 0.15), inkColor);   // body
        QCOMPARE(at(image, 0.25, 0.25), red);        // first layer
        QCOMPARE(at(image, 0.45, 0.4), green);       // the second layer over the first
        QCOMPARE(at(image, 0.7, 0.35), Qt::white);   // the body's hole shows what is beneath
        QCOMPARE(at(image, 0.04, 0.04), creamColor); // outside piece without layers
        QCOMPARE(at(image, 0.75, 0.75), inkColor);   // piece on the body
        // The piece's layer ends at 0.95 across and 0.05 down, so this point is inside the piece
        // but beyond the layer.
        QCOMPARE(at(image, 0.98, 0.08), inkColor);   // outside piece with a layer: its own path in ink
        QCOMPARE(at(image, 0.935, 0.035), blue);     // and its layer over it
    }

    void pieceMotionStaysWithItsPiece()
    {
        int calls = 0;
        const QImage image = paint(squares(), [&](QPainter& p, int index, int count, const PipPose::Piece&) {
            // Comparing with calls++ demands the indexes 0, 1, 2 in that order. A failed check
            // returns from the lambda alone, but the failure is still recorded for the test.
            QCOMPARE(index, calls++);
            QCOMPARE(count, 3);
            if (index == 0) {
                // Moves and fades the first piece only.
                p.translate(0.0, 0.9);
                p.setOpacity(0.5);
            }
        });
        QCOMPARE(calls, 3);
        QVERIFY(same(at(image, 0.04, 0.04), Qt::white)); // moved away
        // The shift of 0.9 is in pose units, so the square from 0 to 0.08 lands at 0.9 to 0.98,
        // below the body. Half cream (250, 240, 220) and half white give 252.5, 247.5 and 237.5;
        // the tolerance covers the rounding.
        const QColor faded = at(image, 0.04, 0.94);      // half cream over white
        QVERIFY(same(faded, QColor(252, 247, 237), 3));
        QCOMPARE(at(image, 0.75, 0.75), inkColor); // the next piece: not moved, not faded
        // This piece lies off the body, so a translation left over from the first piece would show
        // white here, and a leftover opacity a paler blue.
        QCOMPARE(at(image, 0.935, 0.035), blue);
    }

    void aPoseWithoutLayersPaintsOnlyItsBody()
    {
        PipPose pose;
        pose.ink = inkColor;
        pose.body = path(square(0.1, 0.1, 0.5));
        const QImage image = paint(pose);
        QCOMPARE(at(image, 0.3, 0.3), inkColor);
        QCOMPARE(at(image, 0.8, 0.8), Qt::white);
    }

    void creasesShowTheInkBeneath()
    {
        const QImage image = standing(0, QSizeF(0, 0));
        const auto creases = subpathsOf(PipArt::cream());
        QCOMPARE(creases.size(), 3);
        // Subpath 0 is not tested as a crease, so the loop starts at 1.
        for (int i = 1; i < 3; ++i) {
            // Somewhere inside each crease the body's ink shows.
            const QRectF box = creases[i].boundingRect();
            bool ink = false;
            // One matching pixel is enough, and both loop conditions end the search as soon as it
            // is found.
            for (int y = int(box.top() * 1000); y <= int(box.bottom() * 1000) && !ink; ++y) {
                for (int x = int(box.left() * 1000); x <= int(box.right() * 1000) && !ink; ++x)
                    ink = same(image.pixelColor(x, y), PipArt::ink(), 6);
            }
            QVERIFY2(ink, qPrintable(QString::number(i)));
        }
    }

    void eyelids_data()
    {
        // Each value takes a different branch in eyelids(): up to 0.02, below 0.05, and the rest.
        // A new row has to meet the expectations of its branch.
        QTest::addColumn<double>("blink");
        QTest::newRow("0.02: no lid") << 0.02;
        QTest::newRow("0.03: a thin ink band") << 0.03;
        QTest::newRow("1: closed") << 1.0;
    }

    void eyelids()
    {
        QFETCH(double, blink);
        const QImage open = standing(0, QSizeF(0, 0));
        const QImage shut = standing(blink, QSizeF(0, 0));
        for (const PipArt::Eye& eye : PipArt::eyes()) {
            const QRectF white = eye.white.painterPath().boundingRect();
            const QPainterPath inner = eye.white.painterPath();
            int changed = 0, cream = 0, inkTop = 0, whitePixels = 0;
            for (int y = int(white.top() * 1000); y <= int(white.bottom() * 1000); ++y) {
                for (int x = int(white.left() * 1000); x <= int(white.right() * 1000); ++x) {
                    // The half pixel gives the pixel's centre. The probes 0.003 to each side then
                    // demand a margin of three pixels at this scale.
                    const QPointF p((x + 0.5) / 1000, (y + 0.5) / 1000);
                    // Well inside the white, away from its antialiased edge.
                    if (!inner.contains(p) || !inner.contains(p + QPointF(0.003, 0)) ||
                        !inner.contains(p - QPointF(0.003, 0)) || !inner.contains(p + QPointF(0, 0.003)) ||
                        !inner.contains(p - QPointF(0, 0.003)))
                        continue;
                    const QColor before = open.pixelColor(x, y), after = shut.pixelColor(x, y);
                    changed += before != after;
                    cream += same(after, PipArt::creamColor());
                    // This counts the open image, so it is the white visible before the lid moves,
                    // without the pupil.
                    whitePixels += same(before, PipArt::whiteColor());
                    // A band of 0.01 is ten pixel rows, of which the margin above already takes
                    // about three.
                    if (p.y() < white.top() + 0.01)
                        inkTop += same(after, PipArt::ink());
                }
            }
            if (blink <= 0.02) {
                QCOMPARE(changed, 0);
            } else if (blink < 0.05) {
                QCOMPARE(cream, 0); // the lid is thinner than its edge line
                QVERIFY(inkTop > 50);
                QVERIFY(changed < whitePixels / 8);
            } else {
                // Cream over the whole white, but for the lid's edge along its bottom.
                QVERIFY2(cream > 0.9 * whitePixels,
                         qPrintable(QStringLiteral("%1 of %2").arg(cream).arg(whitePixels)));
            }
        }
    }

    void gazeStaysInsideTheWhite()
    {
        const QImage still = standing(0, QSizeF(0, 0));
        const QImage looking = standing(0, QSizeF(-0.2, 0.15));
        // Equal sizes are needed before the loop below reads both images at the same coordinates.
        QCOMPARE(still.size(), looking.size());
        int moved = 0;
        for (int y = 0; y < still.height(); ++y) {
            for (int x = 0; x < still.width(); ++x) {
                if (still.pixelColor(x, y) == looking.pixelColor(x, y))
                    continue;
                ++moved;
                const QPointF p((x + 0.5) / 1000, (y + 0.5) / 1000);
                // Only pixels of a white change: the ring and the rest never move.
                bool inWhite = false;
                for (const PipArt::Eye& eye : PipArt::eyes()) {
                    // The box is widened by two pixels for antialiased edges. It is a rectangle,
                    // so a change in its corners, outside the white's curve, passes here; the ring
                    // count further down covers that area.
                    const QRectF white =
                        eye.white.painterPath().boundingRect().adjusted(-0.002, -0.002, 0.002, 0.002);
                    inWhite = inWhite || white.contains(p);
                }
                QVERIFY2(inWhite, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        // Without this, a gaze that had no effect would pass, since two equal images have no pixel
        // to object to.
        QVERIFY2(moved > 1000, qPrintable(QString::number(moved)));
        // Moved that far, the pupils leave the whites: no pupil ink outside a white.
        for (const PipArt::Eye& eye : PipArt::eyes()) {
            const QPainterPath ring = eye.ring.painterPath();
            const QPainterPath white = eye.white.painterPath();
            // The ring area may hold ink at rest, so the test compares the amounts before and
            // after instead of expecting none. A few pixels of difference are allowed.
            int inkInRing = 0, inkBefore = 0;
            const QRectF box = ring.boundingRect();
            for (int y = int(box.top() * 1000); y <= int(box.bottom() * 1000); ++y) {
                for (int x = int(box.left() * 1000); x <= int(box.right() * 1000); ++x) {
                    const QPointF p((x + 0.5) / 1000, (y + 0.5) / 1000);
                    if (ring.contains(p) && !white.contains(p)) {
                        inkBefore += same(still.pixelColor(x, y), PipArt::ink(), 8);
                        inkInRing += same(looking.pixelColor(x, y), PipArt::ink(), 8);
                    }
                }
            }
            QVERIFY2(qAbs(inkInRing - inkBefore) <= 8,
                     qPrintable(QStringLiteral("%1 against %2").arg(inkInRing).arg(inkBefore)));
        }
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output is included below, after
// the full class definition.
KESTRUM_TEST_MAIN(PipPaintTest)
#include "tst_pippaint.moc"
