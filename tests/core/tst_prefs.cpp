/*
 * Checks what the preferences make of the settings on disk, including values they do not
 * recognise, and what the setters write. The getters are static and read the process-wide
 * QSettings, so the tests share that state and init() clears it before each one. A test puts its
 * values there through a handwritten file, a setter or setValue, and then reads them back. The
 * last test loads the copy sound and plays it where no sound server runs.
 */
#include "TestEnvironment.h"
#include "TestMain.h"
#include "core/Prefs.h"
#include "core/Sound.h"
#include "core/Sounds.h"
#include "core/StoredValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

namespace {

// Writes the settings file by hand, as it stands on disk after an earlier run.
void writeSettingsFile(const QByteArray& body)
{
    // Changes still pending, such as the clearing in init(), have to reach the disk first, or a
    // later sync could write them into the handwritten file.
    QSettings().sync();
    const QString path = QSettings().fileName();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QSettings keeps keys without a group under [General], so "notch.drawn" in the body is read
    // back by that plain name.
    file.write("[General]\n" + body);
    file.close();
    QSettings().sync(); // drop the process's cached copy
}

} // namespace

class PrefsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings().clear(); }

    void storedBooleans_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("downloads");
        // With nothing stored the notch is drawn and downloads stay off the shelf. These defaults
        // also answer for each value below that is neither true nor false.
        QTest::newRow("missing") << QByteArray() << true << false;
        QTest::newRow("saved false") << QByteArray("notch.drawn=false\ndownloads.toShelf=false\n") << false << false;
        QTest::newRow("saved true") << QByteArray("notch.drawn=true\ndownloads.toShelf=true\n") << true << true;
        QTest::newRow("not a Boolean") << QByteArray("notch.drawn=maybe\ndownloads.toShelf=yes\n") << true << false;
        // Numbers are not taken as Booleans, and both values are the opposite of the default so
        // that it shows: QVariant::toBool would give false for 0 and true for 1, but the defaults
        // stand.
        QTest::newRow("a number") << QByteArray("notch.drawn=0\ndownloads.toShelf=1\n") << true << false;
    }

    void storedBooleans()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, drawn);
        QFETCH(bool, downloads);
        writeSettingsFile(line);
        QCOMPARE(Prefs::drawnNotch(), drawn);
        QCOMPARE(Prefs::downloadsToShelf(), downloads);
    }

    void settersWriteAndAnnounceEveryTime()
    {
        Prefs prefs;
        QSignalSpy drawn(&prefs, &Prefs::drawnNotchChanged);
        QSignalSpy downloads(&prefs, &Prefs::downloadsToShelfChanged);
        // The second call changes nothing and still announces, hence the count of 2 below.
        // Listeners cannot take the signal as proof that the value is a new one.
        prefs.setDrawnNotch(false);
        prefs.setDrawnNotch(false);
        prefs.setDownloadsToShelf(true);
        QCOMPARE(drawn.count(), 2);
        QCOMPARE(downloads.count(), 1);
        QSettings().sync();
        QSettings fresh(QSettings().fileName(), QSettings::IniFormat);
        // It has to be stored as the word: a 0 would be read back as the default, true.
        QCOMPARE(fresh.value(QStringLiteral("notch.drawn")).toString(), QStringLiteral("false"));
        QVERIFY(!Prefs::drawnNotch());
        QVERIFY(Prefs::downloadsToShelf());
    }

    void storedStringLists()
    {
        writeSettingsFile("one=qr\nlist=qr, home\nnumber=3\n");
        const QSettings settings;
        // QSettings reads "qr" as a plain string and "qr, home" as a list, split at the comma. A
        // single entry must come back as a list of one all the same.
        QCOMPARE(StoredValue::stringList(settings, QStringLiteral("one")), QStringList{QStringLiteral("qr")});
        QCOMPARE(StoredValue::stringList(settings, QStringLiteral("list")),
                 (QStringList{QStringLiteral("qr"), QStringLiteral("home")}));
        QCOMPARE(StoredValue::stringList(settings, QStringLiteral("absent")), QStringList());
        QCOMPARE(StoredValue::integer(settings, QStringLiteral("number")), qint64(3));
        // Text that is no number gives no value, which keeps it apart from a stored 0.
        QCOMPARE(StoredValue::integer(settings, QStringLiteral("one")), std::nullopt);
    }

    void copyStyle_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<CopySound>("style");
        QTest::newRow("unset") << QVariant() << CopySound::grab;
        QTest::newRow("off") << QVariant(QStringLiteral("off")) << CopySound::off;
        // Raw values are compared with their case, so "OFF" is unknown and falls back to grab, as
        // "chime" does.
        QTest::newRow("OFF") << QVariant(QStringLiteral("OFF")) << CopySound::grab;
        QTest::newRow("grab") << QVariant(QStringLiteral("grab")) << CopySound::grab;
        QTest::newRow("other") << QVariant(QStringLiteral("chime")) << CopySound::grab;
    }

    void copyStyle()
    {
        QFETCH(QVariant, stored);
        QFETCH(CopySound, style);
        // An invalid variant stands for a setting never made: nothing is written, and init() has
        // already cleared what was there.
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("sound.copy.style"), stored);
        QCOMPARE(Sounds::copyStyle(), style);
        QCOMPARE(CopySounds::fromRaw(CopySounds::rawValue(style)), style);
    }

    void grabSoundLoadsOnceAndPlaysWithoutAServer()
    {
        Sound* grab = Sounds::grab();
        QVERIFY(grab);
        // The same object comes back each time, so a volume set on it holds for every user of the
        // sound.
        QCOMPARE(Sounds::grab(), grab);
        QCOMPARE(grab->volume(), 0.5);
        QFile file(grab->file());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A WAV file begins with these four bytes, so this shows that the path leads to real sound
        // data.
        QCOMPARE(file.read(4), QByteArray("RIFF"));
        // No sound server runs here: stopping and playing must simply do nothing.
        grab->stop();
        grab->play();
        Sounds::playSystem(QStringLiteral("Funk"));
        // The name "Funk" has its counterpart in the freedesktop sound themes, where sounds go by
        // names such as dialog-warning.
        QCOMPARE(Sounds::themeSound(QStringLiteral("Funk")), QStringLiteral("dialog-warning"));
    }
};

KESTRUM_TEST_MAIN(PrefsTest)
#include "tst_prefs.moc"
