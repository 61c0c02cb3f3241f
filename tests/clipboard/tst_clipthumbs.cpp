/*
 * Tests how pictures for the clipboard rows are decoded: without stalling the event loop, without
 * reading pipes, folders or devices, and without repeating work. Each test that shows a pane
 * records clips in the store first, then shows the pane over a ClipThumbs; drawing the rows asks
 * for the pictures, and the arrived signal tells when each request is settled, with or without a
 * picture. That signal needs a running event loop, so the tests wait in Probe, which also measures
 * stalls, or in QTRY_COMPARE.
 */
#include "ClipboardHarness.h"
#include "TestMain.h"
#include "clipboard/ClipListView.h"
#include "clipboard/ClipThumbs.h"
#include "clipboard/ClipboardPane.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// A picture of 24 million pixels that compresses well: decoding it still takes a while.
QByteArray largePng()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Red and green rise slowly to 254 (5999 * 255 / 6000), while the blue pattern changes
        // from pixel to pixel.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x * 255 / 6000, y * 255 / 4000, (x ^ y) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// How long the main thread's event loop went without a turn while `until` was false.
struct Probe
{
    qint64 waited = 0;
    qint64 longestGap = 0;
    int turns = 0;

    // Returns whether the condition came true; after 30 seconds it gives up and returns false, so
    // that a picture that never arrives fails the test instead of hanging it.
    bool run(const std::function<bool()>& until)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(2);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // A gap is the time between two firings of the 2 ms timer. Firings at 2, 4 and 304 ms
            // give a longest gap of 300: something held the thread in between.
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
            ++turns;
        });
        probe.start();
        // A plain event loop: QTest's own waiting sleeps between turns.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (until() || clock.elapsed() > 30000)
                loop.quit();
        });
        check.start(1);
        loop.exec();
        // Asked once more, because the loop also quits when time runs out.
        const bool done = until();
        waited = clock.elapsed();
        // Counts the stretch after the last firing too; a stall right before the loop quit would
        // otherwise go unseen.
        longestGap = std::max(longestGap, waited - last);
        return done;
    }
};

} // namespace

// The pictures of the clipboard rows: decoded off the main thread, once per clip, from regular
// files only.
class ClipThumbsTest : public QObject, private ClipboardHarness
{
    Q_OBJECT

    QTemporaryDir dir;
    QByteArray large;

    QString at(const QString& name) const { return dir.filePath(name); }

    // The pane gets a pointer to the thumbs, so callers declare the thumbs first and the pane is
    // destroyed before them.
    std::unique_ptr<ClipboardPane> showPane(ClipThumbs& thumbs)
    {
        auto pane = std::make_unique<ClipboardPane>(*store, *model, clock, nullptr, &thumbs);
        pane->resize(676, 400); // every row in sight: pictures are asked for as rows are drawn
        pane->show();
        return pane;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        large = largePng();
        QVERIFY(large.size() < ClipboardStore::maxImageBytes);
        QFile file(at(QStringLiteral("poster.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(large);
        file.close();
        QImage small(90, 30, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        QVERIFY(small.save(at(QStringLiteral("small.png"))));
        // Opening a named pipe for reading waits until someone opens it for writing, which nobody
        // does here: code that went by the file name alone would hang.
        QVERIFY(::mkfifo(QFile::encodeName(at(QStringLiteral("x.png"))).constData(), 0600) == 0);
    }

    void init() { reset(); }

    void largePicturesKeepTheMainThreadAnswering()
    {
        store->recordImage(large);
        store->recordFiles({QUrl::fromLocalFile(at(QStringLiteral("poster.png")))});
        ClipThumbs thumbs;
        QSignalSpy arrived(&thumbs, &ClipThumbs::arrived);
        Probe probe;
        auto pane = showPane(thumbs);
        const bool done = probe.run([&] { return arrived.count() == 2; });
        qInfo("decoding took %lld ms; the longest the event loop waited was %lld ms, over %d turns", probe.waited,
              probe.longestGap, probe.turns);
        QVERIFY(done);
        // Decoding on the main thread would stall it for most of the wait.
        QVERIFY(probe.turns >= 10);
        // A share of the total rather than a fixed time, so that it holds on slow machines too:
        // with a wait of 400 ms the longest gap must stay under 100.
        QVERIFY2(probe.longestGap * 4 < probe.waited,
                 qPrintable(QStringLiteral("stalled %1 of %2 ms").arg(probe.longestGap).arg(probe.waited)));
        // The newest clip comes first, so the file recorded last is at 0.
        const Clip& file = store->clips().at(0);
        const Clip& image = store->clips().at(1);
        // Scaled to a width of 64 with the proportions kept: 64 * 4000 / 6000 is 42.67, rounded to
        // 43.
        QCOMPARE(thumbs.image(image)->size(), QSize(64, 43));
        QCOMPARE(thumbs.fileImage(file)->size(), QSize(64, 43));
    }

    void aPipeNamedLikeAPictureIsNeverRead()
    {
        store->recordFiles({QUrl::fromLocalFile(at(QStringLiteral("x.png")))});
        const Clip clip = store->clips().first();
        // The pipe does pass as an image file here, so a picture is really asked for and the
        // refusal has to come later, on decoding.
        QVERIFY(ClipThumbs::isImageFile(clip));
        ClipThumbs thumbs;
        QSignalSpy arrived(&thumbs, &ClipThumbs::arrived);
        Probe probe;
        auto pane = showPane(thumbs);
        // A refused picture is announced as well, once, just like one that was decoded.
        QVERIFY(probe.run([&] { return arrived.count() == 1; }));
        QVERIFY(probe.longestGap < 1000);
        QVERIFY(!thumbs.fileImage(clip));
        // Without a picture the row still has an icon to draw.
        QVERIFY(!thumbs.icon(clip).isNull());
        QVERIFY(ClipThumbs::decode(at(QStringLiteral("x.png"))).isNull());
        // A folder named like one neither.
        QVERIFY(QDir().mkpath(at(QStringLiteral("album.png"))));
        QVERIFY(ClipThumbs::decode(at(QStringLiteral("album.png"))).isNull());
        // A device that never ends: reading it to the end would not finish.
        QVERIFY(ClipThumbs::decode(QStringLiteral("/dev/zero")).isNull());
    }

    void eachPictureIsDecodedOncePerClip()
    {
        for (int i = 0; i < 3; ++i) {
            // Widths of 40, 41 and 42 make the three pictures differ in their bytes.
            QImage image(40 + i, 20, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            store->recordImage(bytes);
        }
        store->recordFiles({QUrl::fromLocalFile(at(QStringLiteral("small.png")))});
        // No such file is ever created. Its failed decoding still counts as one of the five
        // arrivals below.
        store->recordFiles({QUrl::fromLocalFile(at(QStringLiteral("gone.png")))});
        store->recordFiles({QUrl::fromLocalFile(at(QStringLiteral("notes.txt")))});
        ClipThumbs thumbs;
        QSignalSpy arrived(&thumbs, &ClipThumbs::arrived);
        {
            // This pane goes at the end of the block while the thumbs live on, so the second pane
            // meets pictures already made.
            auto pane = showPane(thumbs);
            for (int i = 0; i < 5; ++i)
                pane->listView()->viewport()->repaint(); // before and after the pictures arrive
            QTRY_COMPARE(arrived.count(), 5);
            for (int i = 0; i < 5; ++i) {
                pane->listView()->viewport()->repaint();
                QCoreApplication::processEvents();
            }
        }
        // The tab shown again later: what was made is kept, failures too.
        auto again = showPane(thumbs);
        again->listView()->viewport()->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(thumbs.decodes(), 5); // three images, two image files; the text file needs none
        QCOMPARE(arrived.count(), 5);
        for (const Clip& clip : store->clips()) {
            if (clip.content == Clip::Content::image)
                QVERIFY(thumbs.image(clip));
        }
    }
};

KESTRUM_TEST_MAIN(ClipThumbsTest)
#include "tst_clipthumbs.moc"
