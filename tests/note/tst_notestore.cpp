/*
 * Drives NoteStore against the real note file in the storage folder, with a ManualClock in place
 * of real time so that the 500 ms save delay can be stepped through exactly. A test prepares the
 * file first and then builds a store, because the store reads the note while it is constructed.
 * Text goes in through setText(), the clock is advanced, and flush() or the store's destructor
 * comes before the file's bytes are compared. The full-disk cases run in a child process that
 * reports its findings as JSON.
 */
#include "FullDisk.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "core/Storage.h"
#include "note/NoteStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

QString notePath()
{
    return Storage::path(QStringLiteral("note.txt"));
}

QString backupPath()
{
    return notePath() + QStringLiteral(".bak");
}

// QVERIFY returns from this helper alone: a failed write marks the test as failed, but the calling
// test goes on to its next line.
void put(const QByteArray& bytes)
{
    QVERIFY(TestFiles::write(notePath(), bytes));
}

} // namespace

// Lets the enum travel in a QVariant, as a test data column needs. The macro specializes a
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FullDisk::Kind)

class NoteStoreTest : public QObject
{
    Q_OBJECT

private:
    // Replaced before each test, so no timer or time carries over. Stores are built on *clock and
    // are locals of their test, so they are gone before init() puts a new clock here.
    std::unique_ptr<ManualClock> clock;

private Q_SLOTS:
    void init()
    {
        clock = std::make_unique<ManualClock>();
        TestFiles::remove(notePath());
        TestFiles::remove(backupPath());
    }

    void noFileIsAnEmptyNote()
    {
        NoteStore note(*clock);
        QCOMPARE(note.text(), QString());
        // An invalid date means that there has been no edit; a store without a file must not
        // report the current time.
        QVERIFY(!note.edited().isValid());
        QCOMPARE(note.path(), Storage::folder() + QStringLiteral("/note.txt"));
        // Ten times the save delay: opening a store must not by itself schedule a write.
        clock->advance(5s);
        QVERIFY(!QFile::exists(notePath()));
    }

    // The keys come 300 ms apart, less than the 500 ms delay, so each one restarts the wait. The
    // 31 characters take 9.3 s in all, and no file may appear in that time.
    void typingBurstsCoalesceIntoOneWrite()
    {
        NoteStore note(*clock);
        QSignalSpy edited(&note, &NoteStore::editedChanged);
        const QString words = QStringLiteral("Call the plumber about the leak");
        QDateTime lastChange;
        for (int i = 1; i <= words.size(); ++i) {
            note.setText(words.left(i));
            // Taken before the clock moves on, since edited() must give the moment of the change
            // and not that of the save.
            lastChange = clock->now();
            clock->advance(300ms);
            QVERIFY(!QFile::exists(notePath()));
        }
        // Each prefix differs from the one before it, so 31 calls give 31 signals.
        QCOMPARE(edited.count(), int(words.size()));
        QCOMPARE(note.edited(), lastChange);

        // The loop left the last key 300 ms in the past. With 199 ms more the wait stands at 499
        // ms, one short of the delay; the next step completes it.
        clock->advance(199ms);
        QVERIFY(!QFile::exists(notePath()));
        clock->advance(1ms);
        // Comes before the file is read, and its result tells whether the text was saved.
        QVERIFY(note.flush());
        QCOMPARE(TestFiles::read(notePath()), words.toUtf8());

        // Written once: a file removed now is not written again.
        QFile::remove(notePath());
        clock->advance(10s);
        QVERIFY(!QFile::exists(notePath()));

        // The same characters again change nothing.
        note.setText(words);
        clock->advance(10s);
        QVERIFY(!QFile::exists(notePath()));
        QCOMPARE(note.edited(), lastChange);

        // A second burst after the pause is its own write, with its final text.
        note.setText(words + QStringLiteral(" today"));
        clock->advance(100ms);
        // Arrives 100 ms into the wait for "today" and restarts it. The save then falls due 500 ms
        // later, exactly where the next advance ends.
        note.setText(words + QStringLiteral(" tomorrow"));
        clock->advance(500ms);
        QVERIFY(note.flush());
        QCOMPARE(TestFiles::read(notePath()), (words + QStringLiteral(" tomorrow")).toUtf8());
    }

    void writesTheTextExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("milk, eggs");
        // Characters of several byte lengths, a tab and no line break at the end: the store must
        // not add one.
        QTest::newRow("unicode, no final break") << QStringLiteral("Grüße — 日本 🙂\n\tline two");
        QTest::newRow("final break and spaces") << QStringLiteral("  kept as typed  \n");
        // An emptied note must leave a file of zero bytes, not a missing file.
        QTest::newRow("cleared") << QString();
    }

    void writesTheTextExactly()
    {
        QFETCH(QString, text);
        {
            NoteStore note(*clock);
            // Makes the second setText() a real change in every row. A new store starts empty, so
            // setting the empty text of the "cleared" row straight away would change nothing and
            // write no file.
            note.setText(QStringLiteral("draft"));
            clock->advance(500ms);
            note.setText(text);
            clock->advance(500ms);
            QVERIFY(note.flush());
            QCOMPARE(TestFiles::read(notePath()), text.toUtf8());
            QVERIFY(QFileInfo(notePath()).isFile());
            // Readable and writable by the owner alone, whatever the text.
            QCOMPARE(TestFiles::mode(notePath()), 0600);
            // The pattern also matches note.txt.bak and names with other endings, so this shows
            // that a normal save leaves neither a backup nor a temporary file of that kind behind.
            QCOMPARE(
                QDir(Storage::folder()).entryList({QStringLiteral("note.txt*")}, QDir::Files | QDir::Hidden),
                QStringList{QStringLiteral("note.txt")});
        }

        // A second store reads what the first one wrote. Its edit time comes from the file's
        // modification time, not from the manual clock.
        NoteStore again(*clock);
        QCOMPARE(again.text(), text);
        QCOMPARE(again.edited(), QFileInfo(notePath()).lastModified());
        QVERIFY(again.edited().isValid());
    }

    void aRemovedFolderComesBackAtTheNextSave()
    {
        NoteStore note(*clock);
        // Removed after the store was built, so a folder made at construction is not enough; the
        // save itself has to create it.
        QVERIFY(QDir(Storage::folder()).removeRecursively());
        note.setText(QStringLiteral("still here"));
        clock->advance(500ms);
        QVERIFY(note.flush());
        QCOMPARE(TestFiles::read(notePath()), QByteArray("still here"));
    }

    void aByteOrderMarkSurvivesAnEdit()
    {
        put("\xef\xbb\xbfhello");
        NoteStore note(*clock);
        // The mark stays in the text as U+FEFF. Were it dropped on reading, the next save would
        // shorten the file by its three bytes.
        QCOMPARE(note.text(), QStringLiteral("\ufeffhello"));
        note.setText(note.text() + QStringLiteral("!"));
        clock->advance(500ms);
        QVERIFY(note.flush());
        QCOMPARE(TestFiles::read(notePath()), QByteArray("\xef\xbb\xbfhello!"));
    }

    void quittingInsideTheWindowStillWrites()
    {
        NoteStore note(*clock);
        note.setText(QStringLiteral("last words"));
        clock->advance(100ms);
        // Queued so that it runs once exec() has started; a quit() called before that would have
        // no effect. At this point the save is still 400 ms from due.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec(); // returns with aboutToQuit emitted, as at the end of a run
        QCOMPARE(TestFiles::read(notePath()), QByteArray("last words"));

        // The waiting save was taken over: nothing is written a second time.
        QFile::remove(notePath());
        // Runs past the moment at which the original save would have come.
        clock->advance(1s);
        QVERIFY(!QFile::exists(notePath()));
    }

    void closingInsideTheWindowStillWrites()
    {
        {
            NoteStore note(*clock);
            note.setText(QStringLiteral("before the store goes"));
            clock->advance(100ms);
        }
        // Read straight after the closing brace, so the destructor must have finished the write
        // before it returns.
        QCOMPARE(TestFiles::read(notePath()), QByteArray("before the store goes"));
        // A timer left on the clock would later fire for a store that no longer exists.
        QCOMPARE(clock->pendingTimers(), 0);

        // Nothing waiting: closing writes nothing.
        QFile::remove(notePath());
        {
            NoteStore note(*clock);
        }
        QVERIFY(!QFile::exists(notePath()));
    }

    void unreadableNotesAreKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // In UTF-8 the byte e9 opens a three-byte character, but a space follows it here.
        QTest::newRow("Latin-1 text") << QByteArray("caf\xe9 au lait") << QStringLiteral("not valid UTF-8");
        // The first two bytes of a three-byte character, with the end of the file where the third
        // should be.
        QTest::newRow("cut-off character")
            << QByteArray("price \xe2\x82") << QStringLiteral("not valid UTF-8");
        QTest::newRow("a folder") << QByteArray() << QStringLiteral("is a folder");
    }

    void unreadableNotesAreKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Empty bytes mark the folder row. There note.txt becomes a folder with "old" inside it,
        // and finding "old" later proves that the original was kept and not replaced by a new
        // empty folder.
        const bool folder = bytes.isEmpty();
        if (folder)
            QVERIFY(QDir().mkpath(notePath() + QStringLiteral("/old")));
        else
            put(bytes);
        // Takes the path as an argument because the same test is made twice: on note.txt before
        // the first edit and on the backup after it.
        auto original = [&](const QString& path) {
            return folder ? QFileInfo(path + QStringLiteral("/old")).isDir() : TestFiles::read(path) == bytes;
        };

        // Must exist before the store, which logs the read failure while it is constructed.
        LogCapture log;
        NoteStore note(*clock);
        QCOMPARE(note.text(), QString());
        QVERIFY(!note.edited().isValid());
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                 QStringList{QStringLiteral("Kestrum: could not read note.txt: %1").arg(reason)});

        // Untouched until the user types.
        clock->advance(10s);
        QVERIFY(original(notePath()));

        // The first save has to put the original aside before it writes. Afterwards note.txt holds
        // the new text, which in the folder row means that a plain file stands where the folder
        // was.
        note.setText(QStringLiteral("fresh start"));
        clock->advance(500ms);
        QVERIFY(note.flush());
        QCOMPARE(TestFiles::read(notePath()), QByteArray("fresh start"));
        QVERIFY(original(backupPath()));
        QVERIFY(log.lines().contains(
            QStringLiteral("Kestrum: note.txt was unreadable at launch; kept a .bak copy before saving")));
    }

    void fullDisk_data()
    {
        QTest::addColumn<FullDisk::Kind>("disk");
        QTest::addColumn<bool>("quit"); // else the next change brings the file up to date
        // Two kinds of disk with two endings each give four rows. addRow() formats like printf, so
        // one of them is named "full tmpfs, then quit".
        for (const auto& [name, kind] : {std::pair{"file size limit", FullDisk::Kind::fileSizeLimit},
                                         std::pair{"full tmpfs", FullDisk::Kind::smallTmpfs}}) {
            QTest::addRow("%s, then a change", name) << kind << false;
            QTest::addRow("%s, then quit", name) << kind << true;
        }
    }

    // Typing that the disk cannot take stays pending: the file keeps the last note that fitted,
    // the next start reads it, and the text is written once there is room again.
    void fullDisk()
    {
        QFETCH(FullDisk::Kind, disk);
        QFETCH(bool, quit);
        // 611 bytes, then 618 and 624 for the longer versions: each text extends the one before
        // it, so the file's content tells which save got through.
        const QString first = QStringLiteral("Groceries: ") + QString(600, u'a');
        const QString second = first + QStringLiteral(", bread");
        const QString third = second + QStringLiteral(", milk");
        // The child hands back bytes, so it gathers values and the parent makes the comparisons.
        // "skip" cannot be mistaken for a result, as a JSON object starts with a brace.
        const auto report = FullDisk::inChild([&] {
            FullDisk full(disk, {Storage::folder()});
            if (!full.ready())
                return QByteArray("skip");
            QJsonObject result;
            LogCapture log;
            {
                NoteStore store(*clock);
                store.setText(first);
                clock->advance(600ms);
                // The first text must be on disk before the space runs out, since it is what the
                // file is expected to keep.
                store.flush();
                full.fill();
                store.setText(second);
                clock->advance(600ms);
                // The delay has passed, so a save is due, and flush() must report that it failed.
                // The file is read after this, to show that the failed attempt did not damage the
                // old note.
                result[QStringLiteral("flushed")] = store.flush();
                result[QStringLiteral("afterFailure")] = QString::fromUtf8(TestFiles::read(notePath()));
                result[QStringLiteral("log")] = log.linesStartingWith(QStringLiteral("Kestrum")).join(u'|');
                // A temporary second store reads the same file as a new start would. It has no
                // change waiting, so closing it writes nothing.
                result[QStringLiteral("nextStart")] = NoteStore(*clock).text();
                full.makeRoom();
                // Without a further change, the closing brace below ends the store, and its
                // destructor has to write the second text that is still pending.
                if (!quit) {
                    store.setText(third);
                    clock->advance(600ms);
                }
            }
            result[QStringLiteral("final")] = QString::fromUtf8(TestFiles::read(notePath()));
            return QJsonDocument(result).toJson();
        });
        QVERIFY(report);
        if (*report == "skip")
            QSKIP("this machine does not allow a tmpfs to be mounted");
        const QJsonObject result = QJsonDocument::fromJson(*report).object();
        QCOMPARE(result[QStringLiteral("afterFailure")].toString(), first);
        QCOMPARE(result[QStringLiteral("flushed")].toBool(), false);
        QVERIFY2(result[QStringLiteral("log")].toString().startsWith(QStringLiteral("Kestrum: could not save note.txt: ")),
                 qPrintable(result[QStringLiteral("log")].toString()));
        QCOMPARE(result[QStringLiteral("nextStart")].toString(), first);
        // After quitting, the pending second text must be there; after another change, the third
        // one.
        QCOMPARE(result[QStringLiteral("final")].toString(), quit ? second : third);
    }
};

KESTRUM_TEST_MAIN(NoteStoreTest)
#include "tst_notestore.moc"
