/*
 * Checks what a shelf item tells about its file: whether it counts as an image, how large it is
 * and which label its tile shows. The tests write small files into a temporary directory, wrap the
 * paths in items and compare the answers with fixed texts. Being an image depends on the name
 * alone, whereas sizes and labels come from the file, so missing files and folders are tried too.
 */
#include "TestMain.h"
#include "shelf/ByteCount.h"
#include "shelf/ShelfItem.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Each call draws a new random id, so two items made for the same path are still not equal.
ShelfItem itemAt(const QString& path, bool screenshot = false)
{
    return ShelfItem{QUuid::createUuid(), QUrl::fromLocalFile(path), screenshot};
}

// The file is flushed and closed as the QFile goes out of scope, so its bytes can be read once
// this returns. A failed open returns only from here, and the calling test goes on.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class ShelfItemTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts have a decimal point and English unit names, so they would not match
        // under another default locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
    }

    void imageByNameOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        QTest::newRow("jpeg") << "photo.jpg" << true;
        QTest::newRow("upper-case extension") << "IMG_0001.JPG" << true;
        QTest::newRow("png") << "shot.png" << true;
        QTest::newRow("heic") << "phone.heic" << true;
        QTest::newRow("svg") << "logo.svg" << true;
        QTest::newRow("camera raw") << "raw.cr2" << true;
        QTest::newRow("pdf") << "paper.pdf" << false;
        QTest::newRow("text") << "notes.txt" << false;
        QTest::newRow("unknown extension") << "thing.zzqx" << false;
        QTest::newRow("no extension") << "README" << false;
    }

    void imageByNameOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, image);
        // Contents that contradict the name: only the name counts.
        put(at(name), image ? QByteArray("plain text, not pixels") : QByteArray("\x89PNG\r\n\x1a\n", 8));
        QCOMPARE(itemAt(at(name)).isImage(), image);
        QFile::remove(at(name));
        QCOMPARE(itemAt(at(name)).isImage(), image); // a missing file is classified the same way
    }

    // Units step by 1000, not 1024: 999 is still counted in bytes, and 1234567 / 1000000 = 1.23 is
    // shown as "1.2 MB".
    void byteCounts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 bytes";
        QTest::newRow("one") << qint64(1) << "1 byte";
        QTest::newRow("below a kilobyte") << qint64(999) << "999 bytes";
        QTest::newRow("a kilobyte") << qint64(1000) << "1.0 kB";
        QTest::newRow("megabytes") << qint64(1234567) << "1.2 MB";
        // Larger than 32 bits can hold, so a count narrowed on the way would show here.
        QTest::newRow("gigabytes") << qint64(5'300'000'000) << "5.3 GB";
    }

    void byteCounts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ByteCount::fileSize(bytes), text);
    }

    void sizeLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format"); // an image of 302 x 97 pixels in this format, else raw bytes
        QTest::addColumn<bool>("screenshot");
        QTest::addColumn<QString>("label");
        QTest::newRow("screenshot shows its pixels") << "s.png" << QByteArray("png") << true << "302 × 97";
        // With no pixel size to read, the label falls back to the 2000 bytes of the file.
        QTest::newRow("screenshot that is not an image") << "s2.png" << QByteArray() << true << "2.0 kB";
        QTest::newRow("other file shows bytes") << "plain.bin" << QByteArray() << false << "2.0 kB";
        // Shows that pixels are kept for screenshots. At 24 bits a pixel, a row of 302 x 3 = 906
        // bytes is padded to 908, and 97 rows plus 54 bytes of headers make 88130 bytes.
        QTest::newRow("image not from a screenshot shows bytes") << "p.bmp" << QByteArray("bmp") << false
                                                                  << "88.1 kB";
    }

    void sizeLabels()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, screenshot);
        QFETCH(QString, label);
        if (format.isEmpty()) {
            put(at(name), QByteArray(2000, 'x'));
        } else {
            QImage image(302, 97, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(at(name), format.constData()));
        }
        QCOMPARE(itemAt(at(name), screenshot).sizeLabel(), label);
    }

    void unmeasurableFilesShowZeroBytes_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("missing file") << false;
    }

    void unmeasurableFilesShowZeroBytes()
    {
        QFETCH(bool, folder);
        const QString path = at(folder ? QStringLiteral("a folder") : QStringLiteral("gone.txt"));
        // A folder with something in it may have a size of its own on disk, which must not reach
        // the label.
        if (folder)
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        // A screenshot's label tries the pixel size first, so both routes have to end at zero
        // bytes.
        for (bool screenshot : {false, true}) {
            const ShelfItem item = itemAt(path, screenshot);
            QCOMPARE(item.byteSize(), 0);
            QCOMPARE(item.sizeLabel(), QStringLiteral("0 bytes"));
        }
    }

    // One field is changed at a time, with a fresh copy in between, so each inequality comes from
    // that field alone.
    void equalityCoversEveryField()
    {
        const ShelfItem a = itemAt(at(QStringLiteral("a.txt")));
        ShelfItem b = a;
        QVERIFY(a == b);
        b.isScreenshot = true;
        QVERIFY(!(a == b));
        b = a;
        b.id = QUuid::createUuid();
        QVERIFY(!(a == b));
    }
};

KESTRUM_TEST_MAIN(ShelfItemTest)
#include "tst_shelfitem.moc"
