/*
 * Checks the tables behind six poses, both as geometry and as painted pixels. Small helpers
 * measure paths by area and centroid, or paint a pose at 2000 pixels per unit and sample colours
 * at points found from its paths. The tests go from the recorded numbers and outlines, through how
 * layers and pieces cover each other, to the motion that PipMotion applies to pieces and to the
 * body. Positions in the layer and piece lists are written into the tests, so reordering a table
 * means updating them here.
 */
#include "PoseTable.h"
#include "TestMain.h"
#include "mascot/PipMotion.h"
#include "mascot/PipPose.h"
#include "mascot/PipView.h"

#include <QPainter>

namespace {

// The pose is held by reference and not copied, so it has to outlive the entry. The name doubles
// as the failure message and as the key that the data rows are matched against.
struct Named
{
    const char* name;
    const PipPose& pose;
};

QList<Named> further()
{
    return {{"alert", PipPose::alert()}, {"catching", PipPose::catching()}, {"happy", PipPose::happy()},
            {"hi", PipPose::hi()},       {"sad", PipPose::sad()},           {"sleepy", PipPose::sleepy()}};
}

QPainterPath scaled(const QPainterPath& path)
{
    // Curves are flattened into polygons with a tolerance meant for pixel-sized shapes. A path
    // about one unit wide would come out very coarse, so it is enlarged before flattening and the
    // callers scale the result back.
    return QTransform::fromScale(1e4, 1e4).map(path);
}

// The area centroid of a filled path, in the path's own units.
QPointF centroid(const QPainterPath& path)
{
    qreal area = 0, cx = 0, cy = 0;
    for (const QPolygonF& polygon : scaled(path).toFillPolygons()) {
        for (int i = 0; i < polygon.size(); ++i) {
            const QPointF& p = polygon[i];
            // The modulo joins the last point to the first. If the polygon already repeats its
            // first point, that step has a cross product of 0 and adds nothing.
            const QPointF& q = polygon[(i + 1) % polygon.size()];
            // Shoelace formula: for (0,0), (3,0), (0,3) the cross products are 0, 9, 0, so the
            // area is 4.5 and cx is 3 * 9 / 6 = 4.5, which puts the centroid at x = 1. The sign is
            // kept, so parts wound the other way subtract, and it cancels in the division at the
            // end.
            const qreal cross = p.x() * q.y() - q.x() * p.y();
            area += cross / 2;
            cx += (p.x() + q.x()) * cross / 6;
            cy += (p.y() + q.y()) * cross / 6;
        }
    }
    // The path must enclose some area, or this divides by zero.
    return QPointF(cx / area, cy / area) / 1e4;
}

qreal area(const QPainterPath& path)
{
    qreal total = 0;
    for (const QPolygonF& polygon : scaled(path).toFillPolygons()) {
        qreal a = 0;
        for (int i = 0; i < polygon.size(); ++i)
            a += polygon[i].x() * polygon[(i + 1) % polygon.size()].y() -
                 polygon[(i + 1) % polygon.size()].x() * polygon[i].y();
        // The absolute value is taken per polygon, so separate polygons add up whichever way they
        // are wound.
        total += qAbs(a) / 2;
    }
    // Areas grow with the square of the 1e4 enlargement: a square of side 0.5 measures 2.5e7 here
    // and returns 0.25.
    return total / 1e8;
}

// Pixels per pose unit, so a tolerance of 0.001 units in the tests is two pixels.
constexpr int scale = 2000;

QImage paint(const PipPose& pose, const PipPose::PieceMotion& motion = {})
{
    // The extra rows leave room for the fraction that int() cuts off the height. Black differs
    // from the poses' ink by more than the tolerance of same(), so an unpainted pixel cannot pass
    // for ink.
    QImage image(QSize(scale, int(scale * pose.aspect) + 2), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.scale(scale, scale);
    pose.paint(painter, motion);
    return image;
}

QColor at(const QImage& image, QPointF unit)
{
    return image.pixelColor(int(unit.x() * scale), int(unit.y() * scale));
}

bool same(QColor a, QColor b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// A point well inside a path: its first subpath's centroid if inside, else a scan for one.
QPointF inside(const QPainterPath& path)
{
    // The centroid weighs the whole path, so for a ring or a crescent it can fall outside the
    // fill.
    const QPointF c = centroid(path);
    if (path.contains(c))
        return c;
    const QRectF box = path.boundingRect();
    // The scan steps by a fortieth of the box each way and takes the first hit in row order, which
    // may be close to an edge. A shape thinner than the step can be missed, and then the centroid
    // is returned after all.
    for (qreal y = box.top(); y < box.bottom(); y += box.height() / 40) {
        for (qreal x = box.left(); x < box.right(); x += box.width() / 40) {
            if (path.contains(QPointF(x, y)))
                return QPointF(x, y);
        }
    }
    return c;
}

// The centroid of the pixels that differ from black.
QPointF paintedCentroid(const QImage& image)
{
    qreal sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Weighting by brightness lets antialiased edge pixels count in proportion, which
            // gives a centroid finer than one pixel. Black weighs 0, so the image needs a black
            // background and something painted on it.
            const qreal w = qGray(image.pixel(x, y)) / 255.0;
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
            sw += w;
        }
    }
    return QPointF(sx / sw, sy / sw) / scale;
}

} // namespace

class PipPosesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesAreOutsideAndCentred()
    {
        for (const Named& n : further()) {
            for (int i = 0; i < n.pose.pieces.size(); ++i) {
                const PipPose::Piece& piece = n.pose.pieces.at(i);
                QVERIFY2(piece.outside, n.name);
                // The recorded centre is compared with the outline itself, not with the layers.
                // The pulse test below scales marks about this centre, so an error here would show
                // as drift.
                const QPointF c = centroid(piece.ink.painterPath());
                QVERIFY2(QLineF(c, piece.center).length() <= 0.001,
                         qPrintable(QStringLiteral("%1 piece %2: centroid %3, %4")
                                        .arg(n.name)
                                        .arg(i)
                                        .arg(c.x())
                                        .arg(c.y())));
            }
        }
        QVERIFY(PipPose::happy().pieces.isEmpty());
        QVERIFY(PipPose::hi().pieces.isEmpty());
        QVERIFY(PipPose::sad().pieces.isEmpty());
        QCOMPARE(PipPose::alert().pieces.size(), 6);
        QCOMPARE(PipPose::catching().pieces.size(), 5);
        QCOMPARE(PipPose::sleepy().pieces.size(), 3);
        // Only the sheet has layers of its own.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(PipPose::catching().pieces.at(i).layers.size(), i == 2 ? 2 : 0);
    }

    void outlinesReachEveryEdge()
    {
        for (const Named& n : further()) {
            // The union covers body, layers and pieces, because the outermost point of a pose may
            // belong to any of them. Together they must fill a box 1 wide and aspect high; for an
            // aspect of 1.3868 the bottom has to reach 1.3848.
            QRectF all = n.pose.body.painterPath().boundingRect();
            for (const PipPose::Layer& layer : n.pose.layers)
                all |= layer.path.painterPath().boundingRect();
            for (const PipPose::Piece& piece : n.pose.pieces)
                all |= piece.ink.painterPath().boundingRect();
            QVERIFY2(all.left() <= 0.002 && all.top() <= 0.002 && all.right() >= 0.998 &&
                         all.bottom() >= n.pose.aspect - 0.002,
                     n.name);
        }
    }

    void records()
    {
        const PipPose& alert = PipPose::alert();
        QCOMPARE(alert.aspect, 1.3868);
        QCOMPARE(alert.pixelWidth, 804.0);
        // QColor keeps 16 bits per channel and compares them exactly, so the expected colours are
        // built from the same kind of floats: 0.125f is not equal to an 8-bit channel of 32.
        QCOMPARE(alert.ink, QColor::fromRgbF(0.125f, 0.125f, 0.231f));
        QCOMPARE(alert.cream, QColor::fromRgbF(0.973f, 0.89f, 0.843f));
        QCOMPARE(alert.pieces.at(3).center, QPointF(0.5372, 0.0771));
        const PipPose& catching = PipPose::catching();
        QCOMPARE(catching.aspect, 1.5529);
        QCOMPARE(catching.pixelWidth, 747.0);
        QCOMPARE(catching.pieces.at(2).center, QPointF(0.4937, 0.2264));
        QCOMPARE(catching.pieces.at(2).layers.at(0).color, QColor::fromRgbF(0.996f, 0.992f, 0.992f));
        QCOMPARE(catching.pieces.at(2).layers.at(1).color, QColor::fromRgbF(0.957f, 0.945f, 0.949f));
        QCOMPARE(PipPose::happy().aspect, 0.9947);
        QCOMPARE(PipPose::happy().pixelWidth, 940.0);
        QCOMPARE(PipPose::hi().aspect, 1.0161);
        QCOMPARE(PipPose::hi().pixelWidth, 867.0);
        QCOMPARE(PipPose::sad().aspect, 1.348);
        QCOMPARE(PipPose::sad().pixelWidth, 727.0);
        QCOMPARE(PipPose::sad().layers.at(5).color, QColor::fromRgbF(0.439f, 0.757f, 0.976f));
        QCOMPARE(PipPose::sleepy().aspect, 1.2473);
        QCOMPARE(PipPose::sleepy().pixelWidth, 845.0);
        QCOMPARE(PipPose::sleepy().pieces.at(2).center, QPointF(0.9117, 0.0958));
        QCOMPARE(PipPose::alert().layers.size(), 6);
        QCOMPARE(PipPose::catching().layers.size(), 6);
        QCOMPARE(PipPose::happy().layers.size(), 2);
        QCOMPARE(PipPose::hi().layers.size(), 6);
        QCOMPARE(PipPose::sad().layers.size(), 8);
        QCOMPARE(PipPose::sleepy().layers.size(), 4);
        // These compare addresses, so the view has to hand out the very object that the accessor
        // returns, not an equal copy.
        QCOMPARE(PipView::pose(PipMood::sleepy), &PipPose::sleepy());
        QCOMPARE(PipView::pose(PipMood::hi), &PipPose::hi());
    }

    void layersOfOneColourStaySeparate_data()
    {
        // The numbers are zero-based positions in the pose's layer list. The pose string has to
        // spell a name from further(), because the comparisons run on a match.
        QTest::addColumn<QString>("pose");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("alert whites") << "alert" << 2 << 3;
        QTest::newRow("catching whites") << "catching" << 2 << 3;
        QTest::newRow("hi shines") << "hi" << 4 << 5;
        QTest::newRow("sad whites") << "sad" << 2 << 3;
        QTest::newRow("sleepy soles") << "sleepy" << 2 << 3;
    }

    void layersOfOneColourStaySeparate()
    {
        QFETCH(QString, pose);
        QFETCH(int, first);
        QFETCH(int, second);
        for (const Named& n : further()) {
            if (pose != QLatin1String(n.name))
                continue;
            QCOMPARE(n.pose.layers.at(first).color, n.pose.layers.at(second).color);
            const QRectF a = n.pose.layers.at(first).path.painterPath().boundingRect();
            const QRectF b = n.pose.layers.at(second).path.painterPath().boundingRect();
            // Separate bounding boxes are a stricter demand than separate shapes, and they show
            // that the two layers were not merged or duplicated.
            QVERIFY(!a.intersects(b));
        }
    }

    void sheetHasAnInkRimAndCreamStrokes()
    {
        const PipPose& catching = PipPose::catching();
        const QImage image = paint(catching);
        const PipPose::Piece& sheet = catching.pieces.at(2);
        QVERIFY(same(at(image, inside(sheet.layers.at(0).path.painterPath())), sheet.layers.at(0).color));
        QVERIFY(same(at(image, inside(sheet.layers.at(1).path.painterPath())), sheet.layers.at(1).color));
        // Between the sheet's outline and its face: the pose's ink.
        const QRectF outline = sheet.ink.painterPath().boundingRect();
        const QRectF face = sheet.layers.at(0).path.painterPath().boundingRect();
        // Halfway between the left edges of outline and face, at mid-height. The contains() checks
        // that follow confirm that the point is in the rim before its colour is judged.
        const QPointF rim((outline.left() + face.left()) / 2, outline.center().y());
        QVERIFY(sheet.ink.painterPath().contains(rim) &&
                !sheet.layers.at(0).path.painterPath().contains(rim));
        QVERIFY(same(at(image, rim), catching.ink));
        // The pieces other than the sheet have no layers and lie outside the body, so they are
        // painted in cream.
        for (int i : {0, 1, 3, 4}) {
            const QPointF p = inside(catching.pieces.at(i).ink.painterPath());
            QVERIFY2(same(at(image, p), catching.cream), qPrintable(QString::number(i)));
        }
    }

    void tearIsPaleOnlyThroughItsHighlight()
    {
        const PipPose& sad = PipPose::sad();
        const QImage image = paint(sad);
        const QColor pale = sad.layers.at(4).color;
        const QColor blue = sad.layers.at(5).color;
        const QPainterPath cover = sad.layers.at(5).path.painterPath();
        const QRectF tear = sad.layers.at(4).path.painterPath().boundingRect();
        int paleSeen = 0, blueSeen = 0;
        for (int y = int(tear.top() * scale); y <= int(tear.bottom() * scale); ++y) {
            for (int x = int(tear.left() * scale); x <= int(tear.right() * scale); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const QPointF p((x + 0.5) / scale, (y + 0.5) / scale);
                bool covered = true;
                // d takes the values -1 and 1, which probes the four neighbours one pixel away.
                // Pixels on the cover's edge, where the two tones blend, therefore do not count as
                // covered.
                for (int d = -1; d <= 1 && covered; d += 2)
                    covered = cover.contains(p + QPointF(d, 0) / scale) &&
                              cover.contains(p + QPointF(0, d) / scale);
                if (same(pixel, pale)) {
                    ++paleSeen;
                    QVERIFY2(!covered, "the pale tone shows outside the highlight");
                }
                blueSeen += same(pixel, blue);
            }
        }
        QVERIFY(paleSeen > 50);
        // Integer arithmetic from left to right, meaning at least about 2.5 times as much blue as
        // pale: 60 pale pixels require more than 600 / 4 = 150 blue ones.
        QVERIFY(blueSeen > 10 * paleSeen / 4);
    }

    void alertMarksPulseAboutTheirCentres()
    {
        const PipPose& alert = PipPose::alert();
        // One mark at a time, at rest and at full pulse.
        for (int mark : {2, 3}) {
            QPointF rest, pulsed;
            for (qreal k : {1.0, 1.18}) {
                // A pose holding just this one piece keeps the other marks and the body out of the
                // measured centroid.
                PipPose single;
                single.aspect = alert.aspect;
                single.ink = alert.ink;
                single.cream = alert.cream;
                single.pieces = {alert.pieces.at(mark)};
                const QPointF c = single.pieces.at(0).center;
                // With room above: the bar touches the top edge and grows past it.
                QImage image(QSize(scale, scale / 2), QImage::Format_RGB32);
                image.fill(Qt::black);
                QPainter painter(&image);
                painter.scale(scale, scale);
                // This comes after the scale, so 0.1 is in pose units, or 200 pixels. It is
                // subtracted again from the measured centroid.
                painter.translate(0, 0.1);
                single.paint(painter, [&](QPainter& p, int, int, const PipPose::Piece&) {
                    // Read from the last call to the first: move the centre to the origin, scale,
                    // move back. A point 0.02 from the centre ends up 0.0236 away at 1.18, while
                    // the centre stays put.
                    p.translate(c);
                    p.scale(k, k);
                    p.translate(-c);
                });
                // The painter has to finish before the image is read.
                painter.end();
                (k == 1.0 ? rest : pulsed) = paintedCentroid(image) - QPointF(0, 0.1);
            }
            QVERIFY2(
                QLineF(rest, pulsed).length() < 0.001,
                qPrintable(QStringLiteral("mark %1 moved %2").arg(mark).arg(QLineF(rest, pulsed).length())));
        }
        // The motion itself reaches 1.18 and scales about the centre it is given.
        qreal largest = 0;
        // The 400 samples run from t to t + 3.99. Samples can miss the exact peak, hence the lower
        // bound of 1.179, while the upper bound allows for rounding only.
        for (int i = 0; i < 400; ++i) {
            const PipMotion::Piece m =
                PipMotion::piece(PipMood::alert, 2, 6, alert.pieces.at(2).center, 8.2e8 + i * 0.01);
            largest = std::max(largest, m.transform.m11());
        }
        QVERIFY(largest > 1.179 && largest <= 1.18 + 1e-9);
    }

    void sleepyLettersGrowWithTheirIndex()
    {
        const PipPose& sleepy = PipPose::sleepy();
        qreal previous = 0;
        for (const PipPose::Piece& letter : sleepy.pieces) {
            const qreal a = area(letter.ink.painterPath());
            // With previous at 0 the first letter just needs a positive area; each later one must
            // be more than 1.3 times as large as the one before.
            QVERIFY(a > previous * 1.3);
            previous = a;
        }
        // A third of a cycle apart, smallest first.
        const double t = 8.2e8;
        // The argument grows by 1 for every 3 units of t, and the index shifts it by a third, so
        // letter 1 runs ahead of letter 0.
        const double p0 = PipMotion::phase(0.0 / 3 + t / 3);
        const double p1 = PipMotion::phase(1.0 / 3 + t / 3);
        QCOMPARE(PipMotion::piece(PipMood::sleepy, 0, 3, {}, t).transform.dx(), 0.03 * p0);
        QCOMPARE(PipMotion::piece(PipMood::sleepy, 1, 3, {}, t).transform.dx(), 0.03 * p1);
    }

    void posesWithoutPiecesMoveOnlyAsAWhole_data()
    {
        // The mood travels as an int, which a data column can hold without registering the enum as
        // a metatype.
        QTest::addColumn<int>("mood");
        QTest::newRow("happy") << int(PipMood::happy);
        QTest::newRow("hi") << int(PipMood::hi);
        QTest::newRow("sad") << int(PipMood::sad);
    }

    void posesWithoutPiecesMoveOnlyAsAWhole()
    {
        QFETCH(int, mood);
        const PipPose* pose = PipView::pose(PipMood(mood));
        QVERIFY(pose && pose->pieces.isEmpty());
        // A frame is the pose under the body transform, nothing else.
        const double t = 8.2e8 + 0.37;
        QImage frame(QSize(400, 500), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so both images are cleared before they are compared
        // pixel by pixel.
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        PipView::paintFrame(painter, PipMood(mood), 300, t);
        painter.end();
        QImage expected(frame.size(), frame.format());
        expected.fill(Qt::transparent);
        QPainter direct(&expected);
        direct.setRenderHint(QPainter::Antialiasing);
        // For happy this is 940 * 300 / 950, about 296.8 pixels per pose unit.
        const qreal n = pose->pixelWidth * 300 / 950;
        direct.scale(n, n);
        // The offset follows the scale, so it is measured in pose widths: 0.08 is about 23.7
        // pixels for happy.
        direct.translate(0.08, 0.22);
        // Passing true combines the body transform with the scale and offset already set; without
        // it they would be replaced.
        direct.setTransform(PipMotion::bodyTransform(PipMotion::body(PipMood(mood), t), pose->aspect), true);
        pose->paint(direct);
        direct.end();
        // The images must match exactly, so a change to scale, offset or render hint in
        // paintFrame() has to be repeated in the steps above.
        QCOMPARE(frame, expected);
    }
};

KESTRUM_TEST_MAIN(PipPosesTest)
#include "tst_pipposes.moc"
