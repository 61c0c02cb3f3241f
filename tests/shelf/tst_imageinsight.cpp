/*
 * Runs ImageInsight on small files made on the spot and checks what its callbacks are given: text,
 * a QR payload or nothing. Some tests use the real Tesseract engine. Others put in a scripted
 * recognizer that logs its calls and can block, so the choice of pass can be seen from outside.
 * Time limits are tested by moving a ManualClock by hand, so no test has to sit through the real
 * four seconds. Answers arrive through the event loop, which is why the tests poll for a count of
 * answers before they compare values.
 */
#include "ManualClock.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "platform/TesseractRecognizer.h"
#include "platform/ZXingBarcodeReader.h"
#include "shelf/ImageInsight.h"

#include <QBuffer>
#include <QFont>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWaitCondition>

using namespace std::chrono_literals;
using Level = TextRecognizer::Level;

namespace {

// A recognizer that answers what it is told and records what it was given. Accurate passes can
// be held back until released, as a slow image holds back a real engine.
class ScriptedRecognizer : public TextRecognizer
{
public:
    // The tests set these four fields before they ask for anything, because they are written
    // without the lock that lines() holds when it reads them.
    QStringList accurate{QStringLiteral("careful")};
    QStringList fast{QStringLiteral("quick")};
    bool holdAccurate = false;
    bool holdFast = false;

    // Has to run off the test's thread: a held pass blocks here while the test waits for held() to
    // change. The level and size are logged before any holding, so a pass shows up in levels()
    // even while it is stuck. Setting cancelled ends the hold but not the answer: the scripted
    // lines are still returned, which gives ImageInsight a late result to discard.
    QStringList lines(const QImage& image, Level level, const std::atomic<bool>& cancelled) override
    {
        QMutexLocker locker(&m_lock);
        m_levels.append(level);
        m_sizes.append(image.size());
        if (level == Level::accurate ? holdAccurate : holdFast) {
            ++m_held;
            m_changed.wakeAll();
            // The wait gives up the lock, so the getters and release() can get in meanwhile.
            // Setting the cancel flag wakes nobody, so the loop looks at it again at least every
            // 10 ms.
            while (!m_released && !cancelled)
                m_changed.wait(&m_lock, 10);
            // Read after the loop, so it tells a pass ended by cancelling from one ended by
            // release() alone.
            m_sawCancel = cancelled.load();
            --m_held;
            ++m_finishedLate;
        }
        return level == Level::accurate ? accurate : fast;
    }

    // Stays in force: once released, later passes go straight through even with a hold flag set.
    void release()
    {
        QMutexLocker locker(&m_lock);
        m_released = true;
        m_changed.wakeAll();
    }
    int held() const
    {
        QMutexLocker locker(&m_lock);
        return m_held;
    }
    QList<Level> levels() const
    {
        QMutexLocker locker(&m_lock);
        return m_levels;
    }
    QList<QSize> sizes() const
    {
        QMutexLocker locker(&m_lock);
        return m_sizes;
    }
    // Counts passes that were held and have since come back; a pass that was not held leaves it
    // alone.
    int finishedLate() const
    {
        QMutexLocker locker(&m_lock);
        return m_finishedLate;
    }
    bool sawCancel() const
    {
        QMutexLocker locker(&m_lock);
        return m_sawCancel;
    }

private:
    mutable QMutex m_lock;
    QWaitCondition m_changed;
    QList<Level> m_levels;
    QList<QSize> m_sizes;
    int m_held = 0;
    int m_finishedLate = 0;
    bool m_released = false;
    bool m_sawCancel = false;
};

// Collects the answers of one kind of call.
struct Answers
{
    QList<std::optional<QString>> got;
    // The callback points back at this object, so it must stay in place while an answer can still
    // come. Repeated answers are appended rather than overwritten, so a double answer shows in the
    // count.
    ImageInsight::Answer answer()
    {
        return [this](const std::optional<QString>& found) { got.append(found); };
    }
};

// Draws black text on white, one line every 70 pixels. Three lines give a height of 110 + 210 =
// 320 with baselines at 90, 160 and 230, leaving 90 pixels below the last. An empty list gives a
// blank page 110 pixels high, enough where the recognizer is scripted.
QImage page(const QStringList& lines)
{
    QImage image(900, 110 + 70 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(36);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(50, 90 + 70 * i), lines.at(i));
    return image;
}

} // namespace

// What is in a shelved image: its text through Tesseract, a QR code through ZXing, both from
// the stored first frame; and the careful pass that gives way to the fast one for good once it
// ran out of time.
class ImageInsightTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Shared by every ImageInsight built here, including those in tests that ask for text alone.
    ZXingBarcodeReader codes;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString save(const QImage& image, const QString& name)
    {
        // QVERIFY leaves its function with a bare return, which a function returning QString does
        // not allow, so it sits in a lambda. A failed save is therefore recorded, but the caller
        // still gets the path.
        [&] { QVERIFY(image.save(path(name))); }();
        return path(name);
    }

private Q_SLOTS:
    void threeLinesReadByTesseract()
    {
        TesseractRecognizer tesseract;
        // A clock that stands still: however busy the machine, the limit (tested below) never
        // cuts the reading short.
        ManualClock clock;
        ImageInsight insight(tesseract, codes, clock);
        const QStringList lines{QStringLiteral("Meeting moved to Thursday"),
                                QStringLiteral("Room 42 at noon"),
                                QStringLiteral("Bring the quarterly report")};
        Answers text;
        insight.recognizedText(save(page(lines), QStringLiteral("note.png")), text.answer());
        // These 60 seconds are real time for the engine to work in, apart from the manual clock
        // that ImageInsight goes by.
        QTRY_COMPARE_WITH_TIMEOUT(text.got.size(), 1, 60000);
        QCOMPARE(text.got.first(), lines.join(QLatin1Char('\n')));
        // Shows that the text came from the accurate pass and not from the fallback.
        QVERIFY(!insight.carefulStalled());
    }

    void whatHoldsNoText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QImage blank(400, 300, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QByteArray png;
        {
            // The buffer writes straight into the array; the scope closes it before the rows below
            // copy the bytes.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            blank.save(&buffer, "png");
        }
        QTest::newRow("a blank picture") << "blank.png" << png;
        // The suffix promises an image but the bytes do not decode, so the name alone must not
        // lead to a result.
        QTest::newRow("text named like an image") << "words.png" << QByteArray("Meeting moved to Thursday\n");
        QTest::newRow("empty") << "empty.jpg" << QByteArray();
    }

    void whatHoldsNoText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QVERIFY(TestFiles::write(path(name), bytes));
        TesseractRecognizer tesseract;
        ManualClock clock; // nothing is found, rather than nothing in time
        ImageInsight insight(tesseract, codes, clock);
        Answers text;
        insight.recognizedText(path(name), text.answer());
        QTRY_COMPARE_WITH_TIMEOUT(text.got.size(), 1, 60000);
        QCOMPARE(text.got.first(), std::nullopt);
    }

    // Both questions still get one answer each, an empty one. The recognizer's empty log shows
    // that the file was turned down before an engine was asked.
    void aFileThatIsNoImageStartsNoPass()
    {
        QVERIFY(TestFiles::write(path(QStringLiteral("fake.jpg")), "not a picture"));
        ScriptedRecognizer recognizer;
        ImageInsight insight(recognizer, codes);
        Answers text, qr;
        insight.recognizedText(path(QStringLiteral("fake.jpg")), text.answer());
        insight.qrPayload(path(QStringLiteral("fake.jpg")), qr.answer());
        QTRY_COMPARE(text.got.size(), 1);
        QTRY_COMPARE(qr.got.size(), 1);
        QCOMPARE(text.got.first(), std::nullopt);
        QCOMPARE(qr.got.first(), std::nullopt);
        QVERIFY(recognizer.levels().isEmpty());
    }

    void emptyTextIsNoText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("nothing") << QStringList() << std::optional<QString>();
        QTest::newRow("one line") << QStringList{QStringLiteral("one")}
                                  << std::optional<QString>(QStringLiteral("one"));
        // Joining two empty lines gives a single newline, which is not an empty string and so
        // counts as text. An empty list has nothing to join and gives no answer text.
        QTest::newRow("two empty lines")
            << QStringList{QString(), QString()} << std::optional<QString>(QStringLiteral("\n"));
    }

    void emptyTextIsNoText()
    {
        QFETCH(QStringList, lines);
        QFETCH(std::optional<QString>, answer);
        ScriptedRecognizer recognizer;
        recognizer.accurate = lines;
        ImageInsight insight(recognizer, codes);
        Answers text;
        // The page is blank because its content does not matter: the scripted lines are the answer
        // whatever the picture shows.
        insight.recognizedText(save(page({}), QStringLiteral("any.png")), text.answer());
        QTRY_COMPARE(text.got.size(), 1);
        QCOMPARE(text.got.first(), answer);
    }

    // The stored pixels go to the engine: a sideways photo is not turned, a GIF gives its first frame.
    void theFirstFrameAsStored()
    {
        // The sides differ so that a turn would show: the recognizer would log 40 by 80 instead of
        // 80 by 40.
        QImage sideways(80, 40, QImage::Format_RGB32);
        sideways.fill(Qt::white);
        const QByteArray plain = TestFiles::read(save(sideways, QStringLiteral("turned.jpg")));
        // The length is given because the data holds zero bytes, at the first of which a plain C
        // string would end. The literal is also split on purpose: without the break before "Exif",
        // its E would be read as one more hex digit of the escape in front.
        const QByteArray exif("\xFF\xE1\x00\x22"
                              "Exif\0\0"
                              "MM\x00\x2A\x00\x00\x00\x08"
                              "\x00\x01"
                              "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                              "\x00\x00\x00\x00",
                              36);
        // The first two bytes of a JPEG are its start marker, so the extra segment goes in right
        // behind them.
        QVERIFY(TestFiles::write(path(QStringLiteral("turned.jpg")), plain.left(2) + exif + plain.mid(2)));
        const QString frames = path(QStringLiteral("frames.gif"));
        // The two frames differ in size, so the logged size tells which one was read: 30 by 20 is
        // the first. A missing or failing tool gives a non-zero result and stops the test here.
        QCOMPARE(QProcess::execute(QStringLiteral("convert-im6.q16"),
                                   {QStringLiteral("-size"), QStringLiteral("30x20"),
                                    QStringLiteral("xc:red"), QStringLiteral("-size"),
                                    QStringLiteral("60x50"), QStringLiteral("xc:blue"), frames}),
                 0);
        ScriptedRecognizer recognizer;
        ImageInsight insight(recognizer, codes);
        Answers text;
        insight.recognizedText(path(QStringLiteral("turned.jpg")), text.answer());
        QTRY_COMPARE(text.got.size(), 1);
        insight.recognizedText(frames, text.answer());
        QTRY_COMPARE(text.got.size(), 2);
        QCOMPARE(recognizer.sizes(), (QList<QSize>{{80, 40}, {30, 20}}));
    }

    // An accurate pass that runs out of time gives way to a fast one, for this and every later call;
    // the late pass still finishes, told to give up, and answers nobody.
    void aSlowCarefulPassGivesWayForGood()
    {
        ManualClock clock;
        ScriptedRecognizer recognizer;
        recognizer.holdAccurate = true;
        ImageInsight insight(recognizer, codes, clock);
        Answers text;
        insight.recognizedText(save(page({}), QStringLiteral("dense.png")), text.answer());
        // Time is moved once the engine is known to be stuck in the accurate pass, so the limit is
        // what ends the wait.
        QTRY_COMPARE(recognizer.held(), 1);
        clock.advance(3999ms);
        // Gives a limit that fired too early the chance to deliver its answer; without this the
        // empty list would prove little.
        QCoreApplication::processEvents();
        QVERIFY(text.got.isEmpty());
        // Completes 4000 ms, the point at which the fast pass takes over.
        clock.advance(1ms);
        QTRY_COMPARE(text.got.size(), 1);
        QCOMPARE(text.got.first(), QStringLiteral("quick"));
        QVERIFY(insight.carefulStalled());
        // Nothing has been released yet, so the cancel flag is the one thing that can have ended
        // this hold.
        QTRY_COMPARE(recognizer.finishedLate(), 1);
        QVERIFY(recognizer.sawCancel());
        // Later calls, on any image, take the fast pass only.
        recognizer.release();
        insight.recognizedText(save(page({QStringLiteral("x")}), QStringLiteral("other.png")), text.answer());
        QTRY_COMPARE(text.got.size(), 2);
        QCOMPARE(text.got.last(), QStringLiteral("quick"));
        QCOMPARE(recognizer.levels(), (QList<Level>{Level::accurate, Level::fast, Level::fast}));
        // Keeps the event loop running a little longer, so a stray third answer would be counted.
        QTest::qWait(50);
        QCOMPARE(text.got.size(), 2);
    }

    // Each pass has a limit of its own. The first 4000 ms end the accurate pass and start the fast
    // one, still without an answer; the next 4000 ms end that too, and the caller gets one empty
    // answer after 8000 ms in all. Neither pass is released, so both finishing late means both
    // were cancelled.
    void twoSlowPassesGiveNothing()
    {
        ManualClock clock;
        ScriptedRecognizer recognizer;
        recognizer.holdAccurate = true;
        recognizer.holdFast = true;
        ImageInsight insight(recognizer, codes, clock);
        Answers text;
        insight.recognizedText(save(page({}), QStringLiteral("dense.png")), text.answer());
        QTRY_COMPARE(recognizer.held(), 1);
        clock.advance(4000ms);
        QTRY_COMPARE(recognizer.levels().size(), 2);
        QCoreApplication::processEvents();
        QVERIFY(text.got.isEmpty());
        clock.advance(4000ms);
        QTRY_COMPARE(text.got.size(), 1);
        QCOMPARE(text.got.first(), std::nullopt);
        QTRY_COMPARE(recognizer.finishedLate(), 2);
    }

    void aQRCodeMadeByQrencode_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::newRow("a word") << "Lunch";
        QTest::newRow("an address") << "https://example.org/menu?day=friday&table=4";
        QTest::newRow("accents") << "Crème brûlée à 5 €";
    }

    void aQRCodeMadeByQrencode()
    {
        QFETCH(QString, payload);
        const QString file = path(QStringLiteral("code.png"));
        // The arguments go to the program without a shell, so the & and ? of the address row
        // arrive unchanged. The -s option sets the pixels per module, here six.
        QCOMPARE(
            QProcess::execute(QStringLiteral("qrencode"), {QStringLiteral("-o"), file, QStringLiteral("-s"),
                                                           QStringLiteral("6"), payload}),
            0);
        ScriptedRecognizer recognizer;
        ImageInsight insight(recognizer, codes);
        Answers qr;
        insight.qrPayload(file, qr.answer());
        QTRY_COMPARE_WITH_TIMEOUT(qr.got.size(), 1, 10000);
        QCOMPARE(qr.got.first(), payload);
    }

    // A readable picture with plain text still gets an answer, an empty one, so a caller is not
    // left waiting.
    void aPictureWithoutACode()
    {
        ScriptedRecognizer recognizer;
        ImageInsight insight(recognizer, codes);
        Answers qr;
        insight.qrPayload(save(page({QStringLiteral("no code here")}), QStringLiteral("plain.png")),
                          qr.answer());
        QTRY_COMPARE_WITH_TIMEOUT(qr.got.size(), 1, 10000);
        QCOMPARE(qr.got.first(), std::nullopt);
    }
};

KESTRUM_TEST_MAIN(ImageInsightTest)
#include "tst_imageinsight.moc"
