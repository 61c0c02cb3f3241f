/*
 * Checks a mascot's names, frame sizes, idle motion and painted pixels with Qt Test. The helpers
 * at the top repeat the hash and window arithmetic that the motion code must follow, so the tests
 * can predict when a blink, glance or hop falls and compare that with what PipView::Idle reports.
 * The painting tests draw a figure into a QImage and read its pixels back. Time is passed in as
 * seconds throughout, so a run gives the same picture whatever the real clock says. The last test
 * also writes PNG files for a person to look at.
 */
#include "TestMain.h"
#include "mascot/PipArt.h"
#include "mascot/PipMotion.h"
#include "mascot/PipPose.h"
#include "mascot/PipView.h"

#include <QDir>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// Falls back to the temporary directory when the variable is unset. The result of mkpath is not
// looked at here; a folder that could not be made shows up later, when saving an image fails its
// QVERIFY.
QString artifacts()
{
    const QString folder =
        qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    return folder;
}

// Uses floor rather than truncation, so negative input also lands between 0 and 1: frac(-0.25) is
// -0.25 - (-1) = 0.75. The hash needs this because a sine is negative half of the time.
double frac(double y)
{
    return y - std::floor(y);
}

// A repeatable pseudo-random number between 0 and 1: the same x gives the same value, with no
// state kept. The tests compare its predictions with PipView::Idle, so this formula and the
// constants fed into it have to change together with the ones used there.
double hash(double x)
{
    return frac(std::sin(x) * 43758.5453);
}

// Today's clock, roughly: the hash must work on real times, where t is near 10^9.
constexpr double today = 8.2e8;

// A frame rendered with room around it; returns the image and where the frame sits in it.
struct Padded
{
    QImage image;
    // In pixels of the image, with the scale already applied, so it compares directly with
    // paintedBox.
    QRectF frame;
};

// The pad is given in units before scaling: with pad 40 and scale 2 the frame starts at pixel 80.
// Paint that leaves the frame stays visible in the pad, which is what lets a test notice it.
Padded renderPadded(PipMood mood, qreal width, double t, qreal pad, qreal scale = 1)
{
    const QSizeF frame = PipView::frameSize(mood, width);
    Padded out;
    // Frame sizes are fractional, so the size is rounded up; truncating would cut the last column
    // or row.
    out.image = QImage(QSize(int(std::ceil((frame.width() + 2 * pad) * scale)),
                             int(std::ceil((frame.height() + 2 * pad) * scale))),
                       QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, leftovers could count as paint.
    out.image.fill(Qt::transparent);
    out.frame = QRectF(QPointF(pad, pad) * scale, frame * scale);
    QPainter painter(&out.image);
    // Scale first, then translate, so the shift is itself scaled and the origin lands on the
    // corner stored in out.frame.
    painter.scale(scale, scale);
    painter.translate(pad, pad);
    PipView::paintFrame(painter, mood, width, t);
    return out;
}

// Like renderPadded but without room: whatever leaves the frame is cut at the image edge, so this
// suits pictures and not overflow checks.
QImage render(PipMood mood, qreal width, double t)
{
    const QSizeF frame = PipView::frameSize(mood, width);
    QImage image(QSize(int(std::ceil(frame.width())), int(std::ceil(frame.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PipView::paintFrame(painter, mood, width, t);
    return image;
}

// The bounding box of every pixel with some paint on it.
QRect paintedBox(const QImage& image)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. An image
    // without paint therefore returns a null box, which callers can test for.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha runs to 255, so the threshold of 8 drops the faintest antialiased edges.
            // Reading rows as QRgb relies on a 32-bit image format.
            if (qAlpha(row[x]) > 8)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// An instant of the still mood with a blink at its middle.
double midBlink()
{
    // n numbers the five-second windows; for 8.2e8 it is 164000000.
    const double n = std::floor(today / 5);
    // The hash moves the start of the blink between 0.6 and 4.2 s into the window, and 0.1 is half
    // of its 0.2 s. The latest blink ends at 4.4 s, so it never crosses into the next window.
    return 5 * n + 0.6 + 3.6 * hash(12.9898 * n + 78.233) + 0.1;
}

// An instant whose gaze rests on target 3 (down and to the left).
double gazingDownLeft()
{
    // Has no upper bound: it walks forward one six-second window at a time until the hash picks
    // target 3. The returned instant is 3 s into that window, well after the half-second glide has
    // ended.
    for (double m = std::floor(today / 6);; ++m) {
        // A hash from 0.5 up to just under 2/3 gives 3, for example 0.55 * 6 = 3.3. The remainder
        // keeps the index in 0 to 5 even if the hash rounds up to 1.
        if (int(std::floor(6 * hash(12.9898 * m + 156.466))) % 6 == 3)
            return 6 * m + 3;
    }
}

// An instant when both wisps or notes are well visible.
double piecesShowing(double period)
{
    // Rounds down to the start of a cycle.
    double t = std::floor(today / period) * period;
    // A quarter in, the first piece has phase 0.25 and the second, half a cycle behind, 0.75. Both
    // then have opacity sin(pi / 4), about 0.71.
    return t + 0.25 * period;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. Q_OBJECT in a .cpp file needs the moc include at the bottom.
class PipViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names must match exactly: the rows expect no case folding, no trimming and no default for an
    // empty string.
    void moods_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("valid");
        QTest::newRow("catching") << "catching" << true;
        QTest::newRow("still") << "still" << true;
        QTest::newRow("capital S") << "Still" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("padded") << " coffee" << false;
    }

    void moods()
    {
        QFETCH(QString, raw);
        QFETCH(bool, valid);
        const auto mood = PipMoods::fromRaw(raw);
        QCOMPARE(mood.has_value(), valid);
        // The optional may be dereferenced here because QCOMPARE has already left the function if
        // has_value differed from valid.
        if (valid)
            QCOMPARE(PipMoods::rawValue(*mood), raw);
    }

    void everyMoodRoundTrips()
    {
        // A new mood has to raise this count. The round trip below also keeps raw names unique: if
        // two moods shared one, fromRaw could return only one of them and the other would fail.
        QCOMPARE(PipMoods::all().size(), 10);
        for (PipMood mood : PipMoods::all())
            QCOMPARE(PipMoods::fromRaw(PipMoods::rawValue(mood)), mood);
        QCOMPARE(PipView::label(PipMood::still), QStringLiteral("Pip"));
        QCOMPARE(PipView::label(PipMood::sleepy), QStringLiteral("Pip, sleepy"));
    }

    void frames_data()
    {
        // The mood travels as an int and is cast back in the test. The width column is the
        // expected result, not the argument: the test asks for 34 each time, and coffee comes back
        // as 32.7141.
        QTest::addColumn<int>("mood");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("still") << int(PipMood::still) << 34.0 << 33.7484;
        QTest::newRow("coffee") << int(PipMood::coffee) << 32.7141 << 38.5211;
        QTest::newRow("music") << int(PipMood::music) << 38.6927 << 40.9075;
        QTest::newRow("reading") << int(PipMood::reading) << 30.2650 << 38.2018;
    }

    void frames()
    {
        QFETCH(int, mood);
        QFETCH(double, width);
        QFETCH(double, height);
        // The expected sizes carry four decimals, hence the tolerance of 5e-4 below.
        const QSizeF frame = PipView::frameSize(PipMood(mood), 34);
        QVERIFY2(qAbs(frame.width() - width) < 5e-4, qPrintable(QString::number(frame.width(), 'f', 5)));
        QVERIFY2(qAbs(frame.height() - height) < 5e-4, qPrintable(QString::number(frame.height(), 'f', 5)));
        // The widget takes whole pixels around it.
        PipView view(PipMood(mood), 34, false);
        // Music, 38.6927 by 40.9075, becomes a 39 by 41 widget. Still sits exactly on 34, so a
        // frame width even slightly above it would give 35 and fail.
        QCOMPARE(view.size(), QSize(int(std::ceil(width)), int(std::ceil(height))));
        QCOMPARE(view.accessibleName(), PipView::label(PipMood(mood)));
    }

    void blinksOncePerWindow()
    {
        // Sampled every 10 ms over 200 windows: one blink of 0.2 s each, closed at its middle.
        for (int w = 0; w < 200; ++w) {
            const double start = (std::floor(today / 5) + w) * 5;
            int first = -1, last = -1;
            double peak = 0;
            for (int i = 0; i < 500; ++i) {
                const double blink = PipView::Idle::at(start + i * 0.01).blink;
                QVERIFY(blink >= 0 && blink <= 1);
                if (blink > 0) {
                    if (first < 0)
                        first = i;
                    // Samples with a blink must follow each other without a gap; a gap means the
                    // lid opened and closed again.
                    QVERIFY2(last < 0 || last == i - 1, "a second blink in the window");
                    last = i;
                    peak = std::max(peak, blink);
                }
            }
            // Also catches a window with no blink at all, since first would still be -1.
            QVERIFY(first >= 60 && last <= 440);
            // In 0.2 s there are 20 steps, and samples where the blink is zero do not count, so
            // first to last spans 18 or 19 steps. The bound of 20 leaves room for rounding.
            QVERIFY2(last - first >= 18 && last - first <= 20, qPrintable(QString::number(last - first)));
            QVERIFY(peak > 0.98);
        }
    }

    void glancesGlideBetweenTargets()
    {
        const auto& gazes = PipView::Idle::gazes();
        // Two of the six entries look straight ahead, so a change of index does not always move
        // the eyes.
        QCOMPARE(gazes[0], QSizeF(0, 0));
        QCOMPARE(gazes[1], QSizeF(0, 0));
        QCOMPARE(gazes[5], QSizeF(-0.055, 0.04));
        auto target = [&](double m) {
            return gazes[size_t(int(std::floor(6 * hash(12.9898 * m + 156.466))) % 6)];
        };
        auto near = [](QSizeF a, QSizeF b) {
            return qAbs(a.width() - b.width()) < 1e-9 && qAbs(a.height() - b.height()) < 1e-9;
        };
        int moves = 0;
        for (int w = 0; w < 300; ++w) {
            const double m = std::floor(today / 6) + w;
            // Each window starts from the target of the window before, so the gaze can be computed
            // for any instant without remembering earlier calls.
            const QSizeF previous = target(m - 1), next = target(m);
            QVERIFY(near(PipView::Idle::at(6 * m).gaze, previous));
            QVERIFY(near(PipView::Idle::at(6 * m + 0.5).gaze, next));
            // Once reached at 0.5 s, the target is held to the end of the window; a jump at the
            // boundary would show up here or in the check at 6 * m.
            QVERIFY(near(PipView::Idle::at(6 * m + 5.99).gaze, next));
            // Halfway through the glide it is halfway between.
            const QSizeF mid = PipView::Idle::at(6 * m + 0.25).gaze;
            // From (0, 0) to (-0.055, 0.04) this expects (-0.0275, 0.02).
            QVERIFY(near(mid, previous + (next - previous) * 0.5));
            moves += previous != next;
        }
        // Windows with equal targets pass the checks above even if nothing glides, so enough real
        // moves are required.
        QVERIFY(moves > 100);
    }

    void hopsInAboutOneWindowInFour()
    {
        int hops = 0;
        for (int w = 0; w < 400; ++w) {
            const double k = std::floor(today / 9) + w;
            // The hash alone decides whether a window has a hop; the sampled peak must agree in
            // both directions.
            const bool hops_here = hash(12.9898 * k + 234.699) < 0.25;
            double peak = 0;
            for (int i = 0; i < 90; ++i)
                peak = std::max(peak, PipView::Idle::at(9 * k + i * 0.1).hop);
            QCOMPARE(peak > 0, hops_here);
            // The hop lasts from 4 to 4.45 s. QCOMPARE on doubles is relative, so against 0.0 it
            // demands an exact zero at both ends.
            QCOMPARE(PipView::Idle::at(9 * k + 4).hop, 0.0);
            QCOMPARE(PipView::Idle::at(9 * k + 4.45).hop, 0.0);
            if (hops_here) {
                ++hops;
                // 4.225 is the middle of the hop. Near 8.2e8 a double steps by about 1.2e-7 s, so
                // the time itself is rounded and the tolerance is wider than elsewhere.
                QVERIFY(qAbs(PipView::Idle::at(9 * k + 4.225).hop - 1) < 1e-6);
            }
        }
        // A chance of 0.25 over 400 windows gives about 100 hops.
        QVERIFY(hops > 60 && hops < 140);
    }

    void bodyMotion()
    {
        for (int i = 0; i < 4000; ++i) {
            const double t = today + i * 0.0137;
            // Position within the 1.6 s alert cycle: it may tilt only in the first 0.35 s and must
            // then be exactly upright.
            const double v = std::fmod(t, 1.6);
            const PipMotion::Body alert = PipMotion::body(PipMood::alert, t);
            QCOMPARE(alert.scale, 1.02);
            if (v >= 0.35)
                QCOMPARE(alert.rotation, 0.0);
            else
                QVERIFY(qAbs(alert.rotation) <= 3);
            const PipMotion::Body happy = PipMotion::body(PipMood::happy, t);
            // The limits of scale and lift belong together through the relation checked below:
            // 0.93 + 0.75 * 0.16 = 1.05. Changing one limit means changing the others.
            QVERIFY(happy.scale >= 0.93 - 1e-9 && happy.scale <= 1.05 + 1e-9);
            QVERIFY(happy.lift >= 0 && happy.lift <= 0.16 + 1e-9);
            // Squashed on the ground, stretched at the top.
            QVERIFY(qAbs(happy.scale - (0.93 + 0.75 * happy.lift)) < 1e-9);
            const PipMotion::Body music = PipMotion::body(PipMood::music, t);
            QVERIFY(qAbs(music.rotation) <= 5 && music.lift >= 0 && music.lift <= 0.025);
        }
        const PipMotion::Body still = PipMotion::body(PipMood::still, today);
        QCOMPARE(still.scale, 1.0);
        QCOMPARE(still.rotation, 0.0);
        QCOMPARE(still.lift, 0.0);
        // About the middle of the bottom edge: that point stays put without a lift.
        const QTransform turn = PipMotion::bodyTransform({0.95, 4, 0}, 1.2);
        // The pivot is x = 0.5 and y = the second argument, in units of the figure's width.
        // Scaling or turning about another point would make the feet slide.
        QVERIFY(QLineF(turn.map(QPointF(0.5, 1.2)), QPointF(0.5, 1.2)).length() < 1e-9);
        const QTransform lifted = PipMotion::bodyTransform({1, 0, 0.1}, 1.2);
        // y grows downwards, so a lift of 0.1 takes 1.2 to 1.1.
        QVERIFY(QLineF(lifted.map(QPointF(0.5, 1.2)), QPointF(0.5, 1.1)).length() < 1e-9);
    }

    void pieceMotion()
    {
        // Rising pieces fade in and out on their own phase; the second is half a cycle behind.
        for (int i = 0; i < 200; ++i) {
            const double t = today + i * 0.031;
            const double p = PipMotion::phase(t / 2.6);
            const PipMotion::Piece first = PipMotion::piece(PipMood::coffee, 0, 2, {}, t);
            // The sine is 0 at phase 0 and at 1, so a piece is invisible when it jumps back from
            // the top of its rise to the start.
            QVERIFY(qAbs(first.opacity - std::sin(std::numbers::pi * p)) < 1e-9);
            QVERIFY(qAbs(first.transform.dy() + 0.05 * p) < 1e-9);
            const PipMotion::Piece second = PipMotion::piece(PipMood::coffee, 1, 2, {}, t);
            QVERIFY(qAbs(second.opacity - std::sin(std::numbers::pi * PipMotion::phase(0.5 + t / 2.6))) <
                    1e-9);
        }
        // Alert marks grow about their own centre.
        const QPointF centre(0.5372, 0.0771);
        // Several instants, since growth about a wrong centre could pass unnoticed at a moment
        // when the scale happens to be 1.
        for (double t : {today, today + 0.2, today + 0.4}) {
            const PipMotion::Piece mark = PipMotion::piece(PipMood::alert, 3, 6, centre, t);
            QVERIFY(QLineF(mark.transform.map(centre), centre).length() < 1e-9);
            QCOMPARE(mark.opacity, 1.0);
        }
        QVERIFY(PipMotion::piece(PipMood::reading, 0, 1, {}, today).transform.isIdentity());
    }

    // The six further moods on a pose of their own: every piece stays inside the frame's room.
    void noMoodCutsItsFrame()
    {
        for (PipMood mood : PipMoods::all()) {
            const QSizeF frame = PipView::frameSize(mood, 100);
            const QMarginsF bleed = PipView::bleed(mood, 100);
            // Has to be larger than the bleed, or paint beyond the allowed room would be cut by
            // the image edge and go unseen.
            const qreal pad = 40;
            for (int i = 0; i < 120; ++i) {
                const double t = today + i * 0.05;
                const Padded shot = renderPadded(mood, 100, t, pad);
                const QRect painted = paintedBox(shot.image);
                // QRectF::contains is false for a null rectangle, so a blank image would otherwise
                // fail the test below.
                if (painted.isNull())
                    continue;
                const QRectF room = shot.frame.marginsAdded(bleed);
                // The painted box covers whole pixels while the room is fractional, so touching
                // part of a pixel outside already fails. The message subtracts the pad to give
                // positions from the frame's corner.
                QVERIFY2(room.contains(QRectF(painted)),
                         qPrintable(QStringLiteral("%1 at %2: painted %3,%4 %5x%6 beyond %7x%8")
                                        .arg(PipMoods::rawValue(mood))
                                        .arg(i)
                                        .arg(painted.x() - pad)
                                        .arg(painted.y() - pad)
                                        .arg(painted.width())
                                        .arg(painted.height())
                                        .arg(frame.width())
                                        .arg(frame.height())));
            }
        }
    }

    void happyJumpsUpToTheTopMargin()
    {
        // At the top of a jump, stretched, the figure comes within about 0.01 units of the frame's top.
        const double top = 0.55 * std::floor(today / 0.55) + 0.275;
        QVERIFY(qAbs(PipMotion::body(PipMood::happy, top).lift - 0.16) < 1e-9);
        const qreal width = 400;
        const Padded shot = renderPadded(PipMood::happy, width, top, 20);
        const qreal n = PipPose::happy().pixelWidth * width / 950;
        // Divided by n to turn pixels into the figure's own units, so the limits hold for another
        // width too. The slightly negative lower limit tolerates an edge pixel above the frame.
        const qreal gap = (paintedBox(shot.image).top() - shot.frame.top()) / n;
        QVERIFY2(gap > -0.003 && gap < 0.02, qPrintable(QString::number(gap)));
    }

    void cupMouthShowsNoInk()
    {
        const PipPose& coffee = PipPose::coffee();
        // Pixels per unit: large enough that the small hole covers well over a thousand of them.
        const qreal scale = 2000;
        QImage image(QSize(2000, int(2000 * coffee.aspect) + 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        coffee.paint(painter);
        painter.end();
        const QRectF mouth = coffee.layers.at(8).path.painterPath().boundingRect();
        // The hole of the cup: every pixel inside it is the coffee or the cup, never ink.
        const QPainterPath hole = [&] {
            QPainterPath path;
            const auto& ops = coffee.layers.at(8).path.ops();
            // Starts at -1 so that the first move makes it 0 and the second makes it 1. The hole
            // is the second subpath of layer 8; reordering layers or subpaths breaks this lookup.
            int subpath = -1;
            for (const auto& op : ops) {
                if (op.verb == PipPath::Verb::move)
                    ++subpath;
                if (subpath != 1)
                    continue;
                switch (op.verb) {
                case PipPath::Verb::move:
                    path.moveTo(op.points[0], op.points[1]);
                    break;
                case PipPath::Verb::line:
                    path.lineTo(op.points[0], op.points[1]);
                    break;
                case PipPath::Verb::curve:
                    path.cubicTo(op.points[0], op.points[1], op.points[2], op.points[3], op.points[4],
                                 op.points[5]);
                    break;
                case PipPath::Verb::close:
                    path.closeSubpath();
                    break;
                }
            }
            return path;
        }();
        // An empty hole would leave the loops below nothing to check.
        QVERIFY(!hole.isEmpty());
        QVERIFY(mouth.contains(hole.boundingRect()));
        int checked = 0;
        const QRectF box = hole.boundingRect();
        for (int y = int(box.top() * scale); y <= int(box.bottom() * scale); ++y) {
            for (int x = int(box.left() * scale); x <= int(box.right() * scale); ++x) {
                // Tests the centre of the pixel, converted back to units: x = 1000 becomes 1000.5
                // / 2000 = 0.50025.
                if (!hole.contains(QPointF((x + 0.5) / scale, (y + 0.5) / scale)))
                    continue;
                ++checked;
                const QColor pixel = image.pixelColor(x, y);
                QVERIFY2(pixel.lightness() > 60, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            }
        }
        QVERIFY(checked > 1000);
    }

    void earCupsShowTheirLightToneOnlyThroughTheStreak_data()
    {
        // Both columns are indexes into the layers of the music pose, so they depend on the order
        // of its layers.
        QTest::addColumn<int>("light");
        QTest::addColumn<int>("mid");
        QTest::newRow("right") << 4 << 5;
        QTest::newRow("left") << 8 << 9;
    }

    void earCupsShowTheirLightToneOnlyThroughTheStreak()
    {
        QFETCH(int, light);
        QFETCH(int, mid);
        const PipPose& music = PipPose::music();
        const qreal scale = 3000;
        const QRectF cup = music.layers.at(light).path.painterPath().boundingRect();
        // Four extra pixels leave a margin of two on each side, matching the shift of (2, 2) /
        // scale below.
        QImage image(QSize(int(cup.width() * scale) + 4, int(cup.height() * scale) + 4),
                     QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.translate(-cup.topLeft() + QPointF(2, 2) / scale);
        music.paint(painter);
        painter.end();
        const QColor lightTone = music.layers.at(light).color;
        // This is the whole mid tone, with the streak as its hole: contains is true on the mid
        // tone and false inside the streak.
        QPainterPath streak = music.layers.at(mid).path.painterPath();
        int lightPixels = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (qAbs(pixel.red() - lightTone.red()) > 3 || qAbs(pixel.green() - lightTone.green()) > 3 ||
                    qAbs(pixel.blue() - lightTone.blue()) > 3)
                    continue;
                ++lightPixels;
                // Undoes the painter's shift and scale, so the centre of pixel (2, 2) maps to half
                // a pixel inside the cup's corner.
                const QPointF at = cup.topLeft() + (QPointF(x + 0.5, y + 0.5) - QPointF(2, 2)) / scale;
                // Light shows only where the mid tone has its hole (antialiased edges aside).
                bool inside = true;
                // A light pixel counts as wrong only if it and its eight neighbours all lie on the
                // mid tone. Pixels at the streak's rim, where antialiasing mixes the tones, are
                // thus left out.
                for (int dy = -1; dy <= 1 && inside; ++dy) {
                    for (int dx = -1; dx <= 1 && inside; ++dx)
                        inside = streak.contains(at + QPointF(dx, dy) / scale);
                }
                if (inside)
                    ++outside;
            }
        }
        // Without visible light pixels the zero below would prove nothing.
        QVERIFY(lightPixels > 200);
        QCOMPARE(outside, 0);
    }

    void artifactsForALook()
    {
        const QString folder = artifacts();
        struct Shot
        {
            QString name;
            PipMood mood;
            double t;
        };
        const QList<Shot> shots{
            {QStringLiteral("still"), PipMood::still, today + 1.0},
            {QStringLiteral("still-blink"), PipMood::still, midBlink()},
            {QStringLiteral("still-gaze"), PipMood::still, gazingDownLeft()},
            {QStringLiteral("coffee"), PipMood::coffee, piecesShowing(2.6)},
            {QStringLiteral("music"), PipMood::music, piecesShowing(2.2)},
            {QStringLiteral("reading"), PipMood::reading, today},
            {QStringLiteral("alert"), PipMood::alert, std::floor(today) + 0.2},
            {QStringLiteral("catching"), PipMood::catching, today},
            {QStringLiteral("happy"), PipMood::happy, 0.55 * std::floor(today / 0.55) + 0.275},
            {QStringLiteral("hi"), PipMood::hi, today + 0.2},
            {QStringLiteral("sad"), PipMood::sad, today},
            // All three letters showing: their phases are 1/6, 1/2 and 5/6.
            {QStringLiteral("sleepy"), PipMood::sleepy, 3 * std::floor(today / 3) + 0.5},
        };
        for (const Shot& shot : shots) {
            for (int width : {34, 320}) {
                QImage image = render(shot.mood, width, shot.t);
                QImage framed(image.size(), QImage::Format_RGB32);
                framed.fill(QColor(0x1c, 0x1c, 0x1e));
                // The temporary painter is destroyed at the end of this statement, so drawing is
                // finished before the image is saved.
                QPainter(&framed).drawImage(0, 0, image);
                QVERIFY(framed.save(QStringLiteral("%1/mascot-%2-%3.png").arg(folder, shot.name).arg(width)));
            }
        }
        // Every figure at the shared scale, side by side, on the notch's black.
        const qreal width = 240;
        // Still is put first by hand; the loop adds the moods for which pose() gives something.
        QList<PipMood> sheet{PipMood::still};
        for (PipMood mood : PipMoods::all()) {
            if (PipView::pose(mood))
                sheet.append(mood);
        }
        // A first pass measures, because the image must be sized before painting. Frames 240 and
        // 230 wide give a total of 510 and an image of 530: they start at 20 and 280, leaving 20
        // at the right.
        qreal total = 0, tallest = 0;
        for (PipMood mood : sheet) {
            const QSizeF frame = PipView::frameSize(mood, width);
            total += frame.width() + 20;
            tallest = std::max(tallest, frame.height());
        }
        QImage image(QSize(int(total) + 20, int(tallest) + 40), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        qreal x = 20;
        for (PipMood mood : sheet) {
            const QSizeF frame = PipView::frameSize(mood, width);
            painter.save();
            // Shifts shorter frames down so that all of them share one bottom line. Save and
            // restore keep the shifts from adding up.
            painter.translate(x, 20 + tallest - frame.height());
            PipView::paintFrame(painter, mood, width, mood == PipMood::coffee ? piecesShowing(2.6) : today);
            painter.restore();
            x += frame.width() + 20;
        }
        painter.end();
        QVERIFY(image.save(folder + QStringLiteral("/mascot-sheet.png")));
    }
};

KESTRUM_TEST_MAIN(PipViewTest)
#include "tst_pipview.moc"
