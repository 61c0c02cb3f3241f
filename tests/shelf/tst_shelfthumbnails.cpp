/*
 * Checks how ShelfStore produces, keeps and drops the pictures of shelved files, and how
 * ImageScaling shrinks an image. The fixtures are written once into a temporary folder, and the
 * tests then shelve them by name into a store of their own. An image's first ask returns a shared
 * blank and starts a load whose result arrives with thumbsChanged, so those tests run the event
 * loop before they look again. Other files get their icon in the same call, without a signal.
 * Tests about forgetting use a ManualClock for the delay but still wait in real time for the
 * decoding.
 */
#include "ImageFixtures.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "shelf/ShelfStore.h"
#include "ui/ImageScaling.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QImageWriter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <libheif/heif.h>

using namespace std::chrono_literals;

namespace {

// A HEIC file of a smooth picture, encoded here with libheif.
bool writeHeic(const QString& path, QSize size)
{
    // Both pointers start null so that the cleanup at the end can tell what was really created,
    // whichever step failed.
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    // The chain stops at the first call that fails, so the pixel code below runs only with an
    // encoder, an image and its plane in place.
    bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok
              && heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image)
                         .code == heif_error_Ok
              && heif_image_add_plane(image, heif_channel_interleaved, size.width(), size.height(), 8).code
                     == heif_error_Ok;
    if (ok) {
        // These two results are not checked: an encoder that refuses a setting still encodes, with
        // its own default.
        heif_encoder_set_lossy_quality(encoder, 50);
        heif_encoder_set_parameter(encoder, "preset", "ultrafast");
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Rows are stride bytes apart, which may be more than 3 * width because libheif
                // can pad them. Stepping by the width would then skew the picture.
                uint8_t* pixel = plane + y * stride + 3 * x;
                // Red grows to the right and green downwards. At width 4000 the last column gives
                // 3999 * 255 / 4000 = 254, so the value never overflows a byte.
                pixel[0] = uint8_t(x * 255 / size.width());
                pixel[1] = uint8_t(y * 255 / size.height());
                pixel[2] = 128;
            }
        }
        // Encoding adds the image to the context and writing saves that context, so the order
        // matters. A failure of either becomes the function's result.
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok
             && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    }
    // Reached on success and failure alike; the context is freed last, after what was used with
    // it.
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

// The size is that of the stored pixels. The turn is only written beside them as metadata, so a
// reader has to apply it to show the picture upright.
bool writeImage(const QString& path, QSize size, QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // QImageWriter picks the format from the file suffix, so the name decides between PNG and
    // JPEG.
    QImageWriter writer(path);
    writer.setTransformation(turn);
    return writer.write(image);
}

// The picture an icon renders to, as the store renders file icons.
QImage rendered(const QIcon& icon)
{
    // 64 points at a ratio of 2 ask for up to 128 pixels a side. Comparisons with the store's
    // icons hold only while both use these numbers.
    return icon.pixmap(QSize(64, 64), 2.0).toImage();
}

// Waits, with the event loop running, until the store holds a thumbnail for every url.
bool waitForThumbs(const ShelfStore& store, const QList<QUrl>& urls)
{
    // Returns false when 30 seconds pass first, so callers wrap it in QVERIFY.
    QEventLoop loop;
    const auto done = [&] {
        return std::all_of(urls.begin(), urls.end(), [&](const QUrl& url) { return store.thumbs().contains(url); });
    };
    QObject::connect(&store, &ShelfStore::thumbsChanged, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The loop is the timer's context object, so a timeout still pending when this function
    // returns dies with the loop.
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    // Thumbnails that are already there would send no further signal, and the loop would then sit
    // until the timeout. No arrival can slip in between this check and exec() if the signal comes
    // through the event loop.
    if (!done())
        loop.exec();
    return done();
}

} // namespace

class ShelfThumbnailsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(at(name)); }
    // Relies on a new item going to the front of the shelf. The reference points into the store's
    // list, so callers that go on using the store keep a copy of the item.
    const ShelfItem& shelve(ShelfStore& store, const QString& name)
    {
        store.add({url(name)}, false);
        return store.items().first();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ImageFixtures::writeNoiseJpeg(at(QStringLiteral("big.jpg")), QSize(8000, 5000)));
        QVERIFY(writeHeic(at(QStringLiteral("phone.heic")), QSize(4000, 3000)));
        QVERIFY(writeImage(at(QStringLiteral("wide.png")), QSize(1000, 500)));
        QVERIFY(writeImage(at(QStringLiteral("small.png")), QSize(100, 50)));
        // Stored 1000 wide, shown turned a quarter: the thumbnail stands upright.
        QVERIFY(writeImage(at(QStringLiteral("turned.jpg")), QSize(1000, 500), QImageIOHandler::TransformationRotate90));
        // fake.jpg has an image's name but no image data, which is what the undecodable case
        // needs. The other two serve only for their icons.
        for (const char* name : {"fake.jpg", "notes.txt", "paper.pdf"}) {
            QFile file(at(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("just some text");
        }
        QVERIFY(QDir().mkpath(at(QStringLiteral("album"))));
    }

    // Runs before every test and every data row, so that no store begins with settings left by the
    // one before.
    void init() { QSettings().clear(); }

    // The longer side is held to 440 pixels, which is 220 points at a ratio of 2. For 8000 x 5000
    // the factor is 0.055, giving 440 x 275; 100 x 50 is already within the limit and stays.
    void imagesGetBoundedThumbnails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("photo twice as wide as high") << "wide.png" << QSize(440, 220);
        QTest::newRow("small image is not enlarged") << "small.png" << QSize(100, 50);
        QTest::newRow("40-megapixel JPEG") << "big.jpg" << QSize(440, 275);
        QTest::newRow("HEIC") << "phone.heic" << QSize(440, 330);
        QTest::newRow("turned by its orientation") << "turned.jpg" << QSize(220, 440);
    }

    void imagesGetBoundedThumbnails()
    {
        QFETCH(QString, name);
        QFETCH(QSize, pixels);
        ShelfStore store;
        const ShelfItem item = shelve(store, name);
        const QImage first = store.thumbnail(item);
        // Equal cache keys mean the very same image data, not just a blank that looks alike.
        QCOMPARE(first.cacheKey(), ShelfStore::blank().cacheKey());
        QCOMPARE(first.deviceIndependentSize(), QSizeF(80, 58));
        QCOMPARE(first.pixel(40, 30), qRgba(0, 0, 0, 0));
        // No event loop has run since the ask, so the load cannot have been delivered yet and the
        // url must still be listed.
        QCOMPARE(store.loading(), QSet<QUrl>{item.url});

        QVERIFY(waitForThumbs(store, {item.url}));
        const QImage thumb = store.thumbnail(item);
        QCOMPARE(thumb.size(), pixels);
        QCOMPARE(thumb.devicePixelRatio(), 2.0); // shown at half its pixel size
        QCOMPARE(thumb.deviceIndependentSize(), QSizeF(pixels) / 2);
        // A finished load leaves the loading set, and an image that decodes leaves nothing among
        // the icons.
        QVERIFY(store.loading().isEmpty());
        QVERIFY(store.icons().isEmpty());
    }

    void aSecondAskWhileLoadingStartsNoSecondLoad()
    {
        ShelfStore store;
        const ShelfItem item = shelve(store, QStringLiteral("small.png"));
        // The spy has to exist before the first ask, or an early signal would go uncounted.
        QSignalSpy arrived(&store, &ShelfStore::thumbsChanged);
        QCOMPARE(store.thumbnail(item).cacheKey(), ShelfStore::blank().cacheKey());
        QCOMPARE(store.thumbnail(item).cacheKey(), ShelfStore::blank().cacheKey());
        QCOMPARE(arrived.count(), 0); // asking never notifies
        QVERIFY(arrived.wait(10000));
        // A second decode of a picture this small would be back well within this time.
        QVERIFY(!arrived.wait(300));
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(store.thumbnail(item).size(), QSize(100, 50));
    }

    // The name promises an image, so the ask goes the slow way through the blank. Only when
    // decoding fails does the icon take the thumbnail's place.
    void undecodableImagesGetTheirIconAsThumbnail()
    {
        ShelfStore store;
        const ShelfItem item = shelve(store, QStringLiteral("fake.jpg"));
        QCOMPARE(store.thumbnail(item).cacheKey(), ShelfStore::blank().cacheKey());
        QVERIFY(waitForThumbs(store, {item.url}));
        const QImage picture = store.thumbnail(item);
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(64, 64));
        QVERIFY(store.icons().isEmpty()); // kept with the thumbnails, not the icons
    }

    void otherFilesGetTheirIconOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << "notes.txt";
        QTest::newRow("folder") << "album";
    }

    // The icon is there at once, with nothing loading and no signal. The equal cache key on the
    // second ask shows that it was kept rather than rendered again.
    void otherFilesGetTheirIconOnce()
    {
        QFETCH(QString, name);
        ShelfStore store;
        const ShelfItem item = shelve(store, name);
        QSignalSpy changes(&store, &ShelfStore::thumbsChanged);
        const QImage icon = store.thumbnail(item);
        QVERIFY(!icon.isNull());
        QVERIFY(store.loading().isEmpty());
        QCOMPARE(store.icons().keys(), QList<QUrl>{item.url});
        QCOMPARE(store.thumbnail(item).cacheKey(), icon.cacheKey());
        QVERIFY(store.thumbs().isEmpty());
        QCOMPARE(changes.count(), 0);
    }

    void iconsFollowTheDesktopTheme_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("expected"); // a theme icon name, or a file of our own
        QTest::newRow("document in Adwaita") << "paper.pdf" << "Adwaita" << "x-office-document";
        QTest::newRow("folder in Adwaita") << "album" << "Adwaita" << "folder";
        QTest::newRow("document without a theme") << "paper.pdf" << "" << ":/shelf/file.svg";
        QTest::newRow("folder without a theme") << "album" << "" << ":/shelf/folder.svg";
    }

    void iconsFollowTheDesktopTheme()
    {
        QFETCH(QString, name);
        QFETCH(QString, theme);
        QFETCH(QString, expected);
        // The offscreen platform has no desktop theme: set the one a desktop would.
        const QStringList paths = QIcon::themeSearchPaths();
        // Theme name and search paths belong to the whole process, so the old paths are saved
        // above and put back below.
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(theme);
        ShelfStore store;
        // Both pictures have to be rendered while the theme is set, since a themed icon is looked
        // up by the current theme.
        const QImage icon = store.thumbnail(shelve(store, name));
        // A leading colon marks a Qt resource path, which is loaded directly; anything else is
        // looked up as a name in the theme.
        const QImage wanted = rendered(expected.startsWith(QLatin1Char(':')) ? QIcon(expected) : QIcon::fromTheme(expected));
        // Restored before the checks, because a failing QVERIFY or QCOMPARE returns at once and
        // would leave the theme set for later tests.
        QIcon::setThemeName(QString());
        QIcon::setThemeSearchPaths(paths);
        QVERIFY(!wanted.isNull());
        QCOMPARE(icon, wanted);
    }

    void picturesAreForgottenASecondAfterRemoval()
    {
        ManualClock clock;
        ShelfStore store(clock);
        const ShelfItem text = shelve(store, QStringLiteral("notes.txt"));
        const ShelfItem image = shelve(store, QStringLiteral("small.png"));
        store.thumbnail(text);
        store.thumbnail(image);
        QVERIFY(waitForThumbs(store, {image.url}));
        // Created after the thumbnail has arrived, so the count covers only what removal causes.
        QSignalSpy changes(&store, &ShelfStore::thumbsChanged);

        // Removed and shelved again within the second: the picture stays.
        store.remove({image});
        clock.advance(500ms);
        const ShelfItem back = shelve(store, QStringLiteral("small.png"));
        // 500 + 600 = 1100 ms have now passed since the removal, so a deadline that ignored the
        // return would have struck.
        clock.advance(600ms);
        QCOMPARE(store.thumbnail(back).size(), QSize(100, 50));
        QCOMPARE(changes.count(), 0);

        // The limit is exact: both pictures are still held at 999 ms and gone at 1000 ms, with one
        // signal for the pair.
        store.remove({back, text});
        clock.advance(999ms);
        QVERIFY(store.thumbs().contains(back.url));
        QVERIFY(store.icons().contains(text.url));
        clock.advance(1ms);
        QVERIFY(store.thumbs().isEmpty());
        QVERIFY(store.icons().isEmpty());
        QCOMPARE(changes.count(), 1);

        // Shelved again later: decoded afresh.
        const ShelfItem again = shelve(store, QStringLiteral("small.png"));
        QCOMPARE(store.thumbnail(again).cacheKey(), ShelfStore::blank().cacheKey());
        QVERIFY(waitForThumbs(store, {again.url}));
    }

    void pruningLeavesPicturesAlone()
    {
        ManualClock clock;
        ShelfStore store(clock);
        // A copy is deleted below, because small.png is shared by the other tests.
        QVERIFY(QFile::copy(at(QStringLiteral("small.png")), at(QStringLiteral("brief.png"))));
        const ShelfItem item = shelve(store, QStringLiteral("brief.png"));
        store.thumbnail(item);
        QVERIFY(waitForThumbs(store, {item.url}));
        QVERIFY(QFile::remove(at(QStringLiteral("brief.png"))));
        store.pruneMissing();
        QVERIFY(store.items().isEmpty());
        QVERIFY(store.thumbs().contains(item.url));
        // Unlike remove(), pruning sets no timer, so the thumbnail is not waiting to be dropped.
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void theMainThreadStaysResponsiveWhileDecoding()
    {
        ShelfStore store;
        const ShelfItem photo = shelve(store, QStringLiteral("big.jpg"));
        const ShelfItem heic = shelve(store, QStringLiteral("phone.heic"));

        // A probe timer on the main thread: how long the event loop went without a turn.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        int turns = 0;
        QTimer probe;
        // A coarse timer may fire some way off its interval, which would blur gaps of a few
        // milliseconds.
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(2);
        connect(&probe, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
            ++turns;
        });
        probe.start();
        store.thumbnail(photo);
        store.thumbnail(heic);
        QVERIFY(waitForThumbs(store, {photo.url, heic.url}));
        const qint64 waited = clock.elapsed();
        // Adds the stretch since the last tick, or a stall at the very end would go unseen.
        longestGap = std::max(longestGap, waited - last);
        qInfo("decoding took %lld ms; the longest the event loop waited was %lld ms, over %d turns", waited,
              longestGap, turns);
        // Decoding on the main thread would stall it for most of the wait.
        QVERIFY(turns >= 10);
        // The longest stall must be under a quarter of the wait: with 400 ms waited, it has to
        // stay below 100 ms.
        QVERIFY2(longestGap * 4 < waited, qPrintable(QStringLiteral("stalled %1 of %2 ms").arg(longestGap).arg(waited)));
        QCOMPARE(store.thumbnail(photo).size(), QSize(440, 275));
        QCOMPARE(store.thumbnail(heic).size(), QSize(440, 330));
    }

    // The limit is in points and is multiplied by the ratio: 220 at ratio 2 allows 440 pixels, so
    // 880 x 440 becomes 440 x 220. For the sliver, 1 * 0.22 would round to no height at all, so it
    // is held at one pixel.
    void resizing_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("maxDimension");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("smaller than the limit is copied as it is") << QSize(100, 50) << 1.0 << 220.0 << QSize(100, 50);
        QTest::newRow("larger is scaled down") << QSize(880, 440) << 1.0 << 220.0 << QSize(220, 110);
        QTest::newRow("limit in points, not pixels") << QSize(880, 440) << 2.0 << 220.0 << QSize(440, 220);
        QTest::newRow("tall") << QSize(300, 900) << 1.0 << 90.0 << QSize(30, 90);
        QTest::newRow("a sliver keeps a pixel") << QSize(1000, 1) << 1.0 << 220.0 << QSize(220, 1);
        QTest::newRow("nothing to scale") << QSize() << 1.0 << 220.0 << QSize(0, 0);
    }

    void resizing()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, ratio);
        QFETCH(qreal, maxDimension);
        QFETCH(QSize, expected);
        QImage source;
        // The default QSize is invalid, so that row passes a null image, whose size reads as 0 x
        // 0.
        if (pixels.isValid()) {
            source = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            source.fill(QColor(200, 40, 40, 128));
            source.setDevicePixelRatio(ratio);
        }
        // copy() makes separate pixel data, so writing into the source by mistake would show in
        // the comparison.
        const QImage copy = source.copy();
        const QImage result = ImageScaling::resized(source, maxDimension);
        QCOMPARE(result.size(), expected);
        QCOMPARE(source, copy); // the source is left as it was
        if (!expected.isEmpty()) {
            QCOMPARE(result.devicePixelRatio(), ratio);
            // The source has one colour throughout, so the middle of the result must match any
            // source pixel, including its half transparency.
            QCOMPARE(result.pixelColor(result.width() / 2, result.height() / 2), source.pixelColor(0, 0));
        }
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
KESTRUM_TEST_MAIN(ShelfThumbnailsTest)
#include "tst_shelfthumbnails.moc"
