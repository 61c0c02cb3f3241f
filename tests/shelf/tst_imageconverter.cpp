/*
 * Runs ImageConverter::run() on real files in a temporary folder and inspects what it writes.
 * run() takes a Job, which converts, resizes or compresses, and a source path; it returns the path
 * of the new file or throws Failure. The sources are drawn by marked() and halfTransparent(),
 * whose colours sit where a few pixels reveal a turn or lost transparency, and stored by save().
 * Output names depend on which names are taken, so init() empties the shared folder before each
 * test; a leftover Photo.jpg would turn the next one into "Photo 2.jpg".
 */
#include "FullDisk.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "shelf/ImageConverter.h"
#include "ui/HeifImage.h"
#include "ui/ImageSource.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <latch>

using ImageConverter::Format;
using ImageConverter::Job;

// Makes Job usable as a column in the data tables below. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Job)

namespace {

// A picture whose left half is opaque red and right half fully transparent.
QImage halfTransparent(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the right half has to be cleared and not just left
    // alone.
    image.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
    }
    return image;
}

// Red in the stored top-left quarter, blue elsewhere: where red ends up shows the turn.
QImage marked(QSize size)
{
    // Integer halves decide the red area: 80 x 40 gives x 0 to 39 and y 0 to 19, while an image 3
    // x 1 has no red row at all.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height() / 2; ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return image;
}

// Compares channel by channel and ignores alpha. JPEG and HEIC change colours slightly, so with
// the default tolerance a red of 215 still passes for 255 and 214 does not.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Lists hidden and system entries too, so that a temporary file with a leading dot cannot go
// unnoticed when a test compares the folder before and after.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// New image files beside their sources: formats, sizes, names, what is not carried over, and
// that runs at the same moment never overwrite or remove each other's file.
class ImageConverterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // The writer chooses the format by the extension of the name, so "Photo.jpg" really is a JPEG.
    QString save(const QImage& image, const QString& name)
    {
        QImageWriter writer(path(name));
        // The check sits in a lambda because QVERIFY2 uses a bare return, which save() cannot do
        // with a QString to return. After a failed write the path still comes back, with the
        // failure recorded.
        [&] { QVERIFY2(writer.write(image), qPrintable(writer.errorString())); }();
        return path(name);
    }

private Q_SLOTS:
    void init()
    {
        for (const QString& name : names(dir.path()))
            QFile::remove(path(name));
    }

    void formatsByExtension_data()
    {
        QTest::addColumn<QString>("name");
        // An empty text stands for no format. GIF is among those although it works as a source:
        // jobs_data() has one that becomes a JPEG.
        QTest::addColumn<QString>("format");
        QTest::newRow("jpg") << "a.jpg"
                             << "jpg";
        QTest::newRow("jpeg") << "a.jpeg"
                              << "jpg";
        QTest::newRow("capitals") << "A.JPG"
                                  << "jpg";
        QTest::newRow("png") << "a.png"
                             << "png";
        QTest::newRow("heic") << "a.heic"
                              << "heic";
        QTest::newRow("gif") << "a.gif"
                             << "";
        QTest::newRow("tiff") << "a.tiff"
                              << "";
        QTest::newRow("text") << "a.txt"
                              << "";
        QTest::newRow("no extension") << "photo"
                                      << "";
    }

    void formatsByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        // No file exists at this path, so the answer has to come from the name alone.
        const std::optional<Format> found = ImageConverter::formatOf(path(name));
        QCOMPARE(found ? ImageConverter::rawValue(*found) : QString(), format);
    }

    void jobs_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Job>("job");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QSize>("out");
        QTest::newRow("png to jpg") << "Photo.png" << QSize(120, 80) << Job::convert(Format::jpg)
                                    << "Photo.jpg" << QSize(120, 80);
        QTest::newRow("jpeg to png") << "Photo.jpeg" << QSize(120, 80) << Job::convert(Format::png)
                                     << "Photo.png" << QSize(120, 80);
        QTest::newRow("png to heic") << "Photo.png" << QSize(120, 80) << Job::convert(Format::heic)
                                     << "Photo.heic" << QSize(120, 80);
        // The factor applies to each side, 1000 to 250 and 600 to 150, and appears in the name as
        // a percentage.
        QTest::newRow("a quarter") << "Photo.png" << QSize(1000, 600) << Job::resize(0.25) << "Photo 25%.png"
                                   << QSize(250, 150);
        QTest::newRow("three quarters of a jpeg")
            << "Photo.jpg" << QSize(1000, 600) << Job::resize(0.75) << "Photo 75%.jpg" << QSize(750, 450);
        // A quarter of 3 x 1 is 0.75 x 0.25. Each side is held at one pixel or more, since an
        // image with a zero side cannot be written.
        QTest::newRow("never below a pixel")
            << "Line.png" << QSize(3, 1) << Job::resize(0.25) << "Line 25%.png" << QSize(1, 1);
        // A resize normally keeps the source's format. GIF is not one that formatOf() knows, so
        // the output becomes a JPEG and its extension changes with it.
        QTest::newRow("a gif becomes a jpeg")
            << "Anim.gif" << QSize(200, 100) << Job::resize(0.25) << "Anim 25%.jpg" << QSize(50, 25);
        QTest::newRow("compress") << "Photo.jpg" << QSize(300, 200) << Job::compress() << "Photo small.jpg"
                                  << QSize(300, 200);
        // Only the last dot starts the extension; "Trip.final" stays whole and the percentage goes
        // after it.
        QTest::newRow("two dots") << "Trip.final.png" << QSize(40, 40) << Job::resize(0.5)
                                  << "Trip.final 50%.png" << QSize(20, 20);
    }

    void jobs()
    {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        QFETCH(Job, job);
        QFETCH(QString, written);
        QFETCH(QSize, out);
        QString from;
        if (source.endsWith(QLatin1String(".gif"))) {
            // Qt writes no GIF: ImageMagick makes one from a PNG.
            const QString png = save(marked(size), QStringLiteral("gif-source.png"));
            from = path(source);
            // execute() returns the exit code, or a negative number if the program cannot be
            // started or crashes, so a machine without this tool fails here and not later in the
            // conversion.
            QCOMPARE(QProcess::execute(QStringLiteral("convert-im6.q16"), {png, from}), 0);
            QFile::remove(png);
        } else {
            from = save(marked(size), source);
        }
        // Kept as raw bytes, so that a rewrite of the source with the same picture would also be
        // noticed.
        const QByteArray before = TestFiles::read(from);
        const QString result = ImageConverter::run(job, from);
        QCOMPARE(result, path(written));
        QCOMPARE(ImageSource::pixelSize(result), out);
        QVERIFY(!ImageSource::read(result).isNull());
        QCOMPARE(TestFiles::read(from), before); // the source is never touched
        // The contents are checked as well as the extension: a JPEG stored under a .png name would
        // fail here. HEIC has a check of its own in HeifImage.
        if (job.outputFormat(from) == Format::heic)
            QVERIFY(HeifImage::recognises(result));
        else
            QCOMPARE(QImageReader(result).format(), job.outputFormat(from) == Format::jpg ? "jpeg" : "png");
    }

    void compressingWritesASmallerJpeg()
    {
        // A busy pattern is hard to compress, so a stronger compression shows clearly in the file
        // size. A flat picture could come out nearly as small either way.
        QImage noise(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
        }
        const QString from = save(noise, QStringLiteral("Photo.png"));
        const QString big = ImageConverter::run(Job::convert(Format::jpg), from);
        // Both outputs are JPEGs of the same 400 x 300 picture, so the difference in size comes
        // from how hard each was compressed.
        const QString small = ImageConverter::run(Job::compress(), from);
        QCOMPARE(QFileInfo(small).fileName(), QStringLiteral("Photo small.jpg"));
        QVERIFY(QFileInfo(small).size() < QFileInfo(big).size());
    }

    void sameNameTwiceIsNumbered()
    {
        const QString from = save(marked({30, 20}), QStringLiteral("Photo.png"));
        QCOMPARE(ImageConverter::run(Job::convert(Format::jpg), from), path(QStringLiteral("Photo.jpg")));
        // The same job again finds Photo.jpg taken. The count starts at 2, as the first file bears
        // no number.
        QCOMPARE(ImageConverter::run(Job::convert(Format::jpg), from), path(QStringLiteral("Photo 2.jpg")));
        // A source that already has the name it would get is never overwritten.
        const QString jpeg = save(marked({30, 20}), QStringLiteral("Shot.jpg"));
        const QByteArray before = TestFiles::read(jpeg);
        QCOMPARE(ImageConverter::run(Job::resize(0.5), jpeg), path(QStringLiteral("Shot 50%.jpg")));
        QCOMPARE(ImageConverter::run(Job::compress(), jpeg), path(QStringLiteral("Shot small.jpg")));
        QCOMPARE(TestFiles::read(jpeg), before);
    }

    void transparency_data()
    {
        QTest::addColumn<Job>("job");
        QTest::addColumn<bool>("alpha");
        // JPEG has no alpha channel, so the picture has to be laid on white first. The clear
        // pixels here are black underneath, and dropping the alpha alone would show that black.
        QTest::newRow("to jpeg: white") << Job::convert(Format::jpg) << false;
        QTest::newRow("compressed: white") << Job::compress() << false;
        QTest::newRow("to heic: kept") << Job::convert(Format::heic) << true;
        QTest::newRow("resized png: kept") << Job::resize(0.5) << true;
    }

    void transparency()
    {
        QFETCH(Job, job);
        QFETCH(bool, alpha);
        const QString from = save(halfTransparent({64, 32}), QStringLiteral("Logo.png"));
        const QImage out = ImageSource::read(ImageConverter::run(job, from));
        QVERIFY(!out.isNull());
        // Both points lie in the middle of their half, (16, 16) and (48, 16) at 64 x 32, well away
        // from the edge where scaling and lossy coding mix the colours.
        const QPoint red(out.width() / 4, out.height() / 2);
        const QPoint clear(out.width() * 3 / 4, out.height() / 2);
        QVERIFY(near(out.pixel(red), qRgb(255, 0, 0)));
        QCOMPARE(out.hasAlphaChannel(), alpha);
        if (alpha) {
            // Exact even for HEIC: a nearly clear pixel would not pass.
            QCOMPARE(qAlpha(out.pixel(clear)), 0);
        } else {
            // A tighter tolerance than for red, so that a light grey background is not taken for
            // white.
            QVERIFY2(near(out.pixel(clear), qRgb(255, 255, 255), 8),
                     qPrintable(QString::number(out.pixel(clear), 16)));
        }
    }

    void orientation_data()
    {
        QTest::addColumn<Job>("job");
        QTest::newRow("to png") << Job::convert(Format::png);
        QTest::newRow("to heic") << Job::convert(Format::heic);
        QTest::newRow("resized") << Job::resize(0.5);
        QTest::newRow("compressed") << Job::compress();
    }

    // A photo stored sideways with orientation 6 comes out upright and carries no tag.
    void orientation()
    {
        QFETCH(Job, job);
        // Qt writes no orientation tag: a minimal Exif block with orientation 6 goes in after
        // the JPEG's start marker.
        const QByteArray plain = TestFiles::read(save(marked({80, 40}), QStringLiteral("Turned.jpg")));
        // The length is given because the block contains zero bytes, and without it the array
        // would end at the first one. The literal is split after \x22 because the E of "Exif"
        // would otherwise be read as another hex digit of that escape.
        const QByteArray exif("\xFF\xE1\x00\x22"
                              "Exif\0\0"
                              "MM\x00\x2A\x00\x00\x00\x08"
                              "\x00\x01"
                              "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                              "\x00\x00\x00\x00",
                              36);
        const QString from = path(QStringLiteral("Turned.jpg"));
        QVERIFY(TestFiles::write(from, plain.left(2) + exif + plain.mid(2)));
        // Checks the setup itself: if Qt did not see the orientation in the source, an upright
        // result would prove nothing.
        QCOMPARE(QImageReader(from).transformation(), QImageIOHandler::TransformationRotate90);
        const QString result = ImageConverter::run(job, from);
        QImageReader reader(result);
        QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone);
        // Pixels are wanted as they are stored. A reader that turned them by a tag could make a
        // sideways file look upright.
        reader.setAutoTransform(false);
        const QImage stored =
            HeifImage::recognises(result) ? HeifImage::read(result, 0, false) : reader.read();
        const int w = stored.width(), h = stored.height();
        // The stored 80 x 40 turned a quarter is 40 x 80, and half of that is 20 x 40.
        QCOMPARE(QSize(w, h), job.kind == Job::Kind::resize ? QSize(20, 40) : QSize(40, 80));
        // Turned a quarter clockwise, the stored top-left corner is now at the top right.
        QVERIFY(near(stored.pixel(w * 3 / 4, h / 4), qRgb(255, 0, 0)));
        // The top left must now be blue. In a 40 x 80 result the two probes are (30, 20) for red
        // and (10, 20) for blue.
        QVERIFY(near(stored.pixel(w / 4, h / 4), qRgb(0, 0, 255)));
    }

    void metadataIsNotCarriedOver_data()
    {
        QTest::addColumn<Job>("job");
        QTest::newRow("png") << Job::resize(0.5);
        QTest::newRow("jpeg") << Job::convert(Format::jpg);
    }

    void metadataIsNotCarriedOver()
    {
        QFETCH(Job, job);
        QImage image = marked({40, 40});
        image.setText(QStringLiteral("Comment"), QStringLiteral("secret location"));
        image.setText(QStringLiteral("Author"), QStringLiteral("someone"));
        const QString from = save(image, QStringLiteral("Tagged.png"));
        // Makes sure the source really carries the text, or its absence from the result would mean
        // nothing.
        QCOMPARE(QImageReader(from).text(QStringLiteral("Comment")), QStringLiteral("secret location"));
        const QString result = ImageConverter::run(job, from);
        QVERIFY(QImageReader(result).textKeys().isEmpty());
        // Searches the raw bytes too, in case the text was copied to a place that QImageReader
        // does not report as text.
        QVERIFY(!TestFiles::read(result).contains("secret"));
    }

    void whatCannotBeConverted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named like an image") << "notes.png" << QByteArray("just some words\n");
        QTest::newRow("empty") << "empty.jpg" << QByteArray();
        // The length is passed because the bytes end in zeros, which would otherwise be cut off.
        QTest::newRow("a truncated png") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
    }

    void whatCannotBeConverted()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QVERIFY(TestFiles::write(path(name), bytes));
        const QStringList before = names(dir.path());
        // One job of each kind, since each has to turn the file down by itself. The heic job also
        // differs in format from the extensions used here.
        for (const Job& job : {Job::convert(Format::heic), Job::resize(0.5), Job::compress()}) {
            QVERIFY_THROWS_EXCEPTION(ImageConverter::Failure, ImageConverter::run(job, path(name)));
            // A failed run must leave neither an empty output nor a temporary file beside the
            // source.
            QCOMPARE(names(dir.path()), before);
        }
        // A source that does not exist ends in the same exception, so callers have one failure to
        // handle.
        QVERIFY_THROWS_EXCEPTION(ImageConverter::Failure,
                                 ImageConverter::run(Job::compress(), path(QStringLiteral("missing.jpg"))));
    }

    void aFolderThatCannotBeWrittenSendsItToDownloads()
    {
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QDir(downloads).removeRecursively();
        const QString from = save(marked({30, 20}), QStringLiteral("Locked.png"));
        // Despite its name this returns true for folders that may be written, and false just for
        // the test folder. Passing it to run() stands in for a locked folder without touching real
        // permissions, which would not hold back a test run as root.
        const auto readOnly = [this](const QString& folder) { return folder != dir.path(); };
        const QString result = ImageConverter::run(Job::convert(Format::jpg), from, readOnly);
        QCOMPARE(result, downloads + QStringLiteral("/Locked.jpg"));
        QVERIFY(!ImageSource::read(result).isNull());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Locked.jpg"))));
        // init() clears the test folder alone, so this file has to be removed here.
        QFile::remove(result);
    }

    // Eight runs of one job at the same moment each claim a name of their own.
    void concurrentRunsNeverShareAName()
    {
        const QString from = save(marked({600, 400}), QStringLiteral("Photo.png"));
        constexpr int runs = 8;
        // Holds the threads until the last one has arrived, so that they look for a free name at
        // nearly the same time. Started one by one, the early runs might finish before the later
        // ones begin.
        std::latch start(runs);
        // Has its full length from the start: each thread fills its own slot, and the list never
        // grows while they run.
        QStringList written(runs);
        QList<QThread*> threads;
        for (int i = 0; i < runs; ++i) {
            // The index is captured by value because the loop moves on while the thread still
            // needs it; the rest is shared by reference and outlives the threads, which are
            // awaited below.
            threads.append(QThread::create([&, i] {
                start.arrive_and_wait();
                written[i] = ImageConverter::run(Job::convert(Format::jpg), from);
            }));
            threads.last()->start();
        }
        // The slots may be read only after these waits, which also come before the deletes because
        // a running QThread must not be destroyed.
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QStringList expected{path(QStringLiteral("Photo.jpg"))};
        for (int n = 2; n <= runs; ++n)
            expected.append(path(QStringLiteral("Photo %1.jpg").arg(n)));
        // Which run gets which name is a matter of chance, so both lists are sorted and compared
        // as sets: Photo.jpg and "Photo 2.jpg" to "Photo 8.jpg".
        QStringList sorted = written;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted, expected);
        // A file that another run had overwritten halfway, or that was claimed but never filled,
        // would not give the full size.
        for (const QString& file : written)
            QCOMPARE(ImageSource::pixelSize(file), QSize(600, 400));
        QCOMPARE(names(dir.path()).size(), runs + 1); // no temporary file left
    }

    // A run whose write fails leaves every other run's file as it was and leaves nothing of its own.
    void aFailingRunLeavesTheOthers()
    {
        const QString from = save(marked({600, 400}), QStringLiteral("Photo.png"));
        const QString first = ImageConverter::run(Job::convert(Format::jpg), from);
        const QByteArray kept = TestFiles::read(first);
        // The limit is imposed in a child process, so this one can still write afterwards. The
        // child sends its outcome back as a word, because a check that failed there would not
        // count here.
        const auto report = FullDisk::inChild([&] {
            FullDisk full(FullDisk::Kind::fileSizeLimit, {dir.path()});
            // Where the limit cannot be set up the test is skipped, since the conversion would
            // then simply succeed.
            if (!full.ready())
                return QByteArray("skip");
            full.fill();
            try {
                ImageConverter::run(Job::convert(Format::jpg), from);
                return QByteArray("written");
            } catch (const ImageConverter::Failure&) {
                // Only Failure counts as the expected end; another exception is not caught here.
                return QByteArray("failed");
            }
        });
        QVERIFY(report);
        if (*report == "skip")
            QSKIP("no size limit here");
        // "written" would mean that the limit did not stop the write, and the checks below would
        // then test nothing.
        QCOMPARE(*report, QByteArray("failed"));
        QCOMPARE(TestFiles::read(first), kept);
        // Just the source and the first result. A "Photo 2.jpg" claimed by the failed run must be
        // gone again, as must a temporary file.
        QCOMPARE(names(dir.path()), (QStringList{QStringLiteral("Photo.jpg"), QStringLiteral("Photo.png")}));
        // With room again the next name is taken, not the other run's.
        QCOMPARE(ImageConverter::run(Job::convert(Format::jpg), from), path(QStringLiteral("Photo 2.jpg")));
        QCOMPARE(TestFiles::read(first), kept);
    }
};

KESTRUM_TEST_MAIN(ImageConverterTest)
#include "tst_imageconverter.moc"
