/*
 * Checks TaskStore through its file. Most tests write or leave out tasks.json, build a store on
 * it, change the list, and then read the file as JSON or through a second store. The store
 * announces a change with tasksChanged and writes on another thread, so the file may be read once
 * flush() has returned or the store is gone. Later tests cover the hard endings: an unreadable
 * file, a quit, a kill in mid-write and a full disk. The last two run the store in a child process
 * and judge what it leaves behind.
 */
#include "FullDisk.h"
#include "KilledChild.h"
#include "LogCapture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "core/Storage.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

using Operation = std::function<void(TaskStore&, const QUuid& task, const QUuid& subtask)>;

const QString kFile = QStringLiteral("tasks.json");
// These three ids are the ones in kTwoTasks. The file has the first in lower case; parsed as QUuid
// both spellings are equal.
const QUuid kFirst = QUuid::fromString(QStringLiteral("6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A01"));
const QUuid kSecond = QUuid::fromString(QStringLiteral("6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A02"));
const QUuid kSub = QUuid::fromString(QStringLiteral("6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A03"));

// A function rather than a constant, because constants are initialised before main() has set up
// the temporary home.
QString path()
{
    return Storage::path(kFile);
}

// A failed check here leaves this helper only and marks the test as failed.
void put(const QByteArray& bytes)
{
    QVERIFY(TestFiles::write(path(), bytes));
}

// Does not wait for a store, so flush or destroy it first. Throws if the file does not hold valid
// JSON.
nlohmann::json onDisk()
{
    return nlohmann::json::parse(TestFiles::read(path()).toStdString());
}

// Two tasks as a person might have left them: the second (older) one has a subtask.
const QByteArray kTwoTasks = R"([
  {"id": "6f1c2b9e-0d4a-4e11-9c3b-2a7d5e8f1a01", "title": "Send invoice", "done": false, "note": "", "subtasks": []},
  {"id": "6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A02", "title": "Pack", "done": true, "note": " by Friday ",
   "subtasks": [{"id": "6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A03", "title": "Tent", "done": false}]}
])";

// A JSON array, so that the same value can go into a child's report and be compared with what
// comes back.
QJsonArray titles(const QList<TaskItem>& tasks)
{
    QJsonArray list;
    for (const TaskItem& task : tasks)
        list.append(task.title);
    return list;
}

// The titles in the file, or "unreadable".
QJsonValue titlesOnDisk()
{
    // Parse errors, missing keys and wrong types end up in the same catch. The text returned there
    // can never equal an array of titles, so the comparison fails with a readable value instead of
    // an exception leaving the child.
    try {
        QJsonArray list;
        for (const auto& task : onDisk())
            list.append(QString::fromStdString(task.at("title").get<std::string>()));
        return list;
    } catch (const nlohmann::json::exception&) {
        return QStringLiteral("unreadable");
    }
}

} // namespace

// Lets the test tables hold these types as columns. The macro must stand at global scope, hence
// after the unnamed namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(FullDisk::Kind)

class TaskStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row as well. The .bak goes too, since the tests with unreadable files
    // leave one that would pass for the next row's copy.
    void init()
    {
        TestFiles::remove(path());
        TestFiles::remove(path() + QStringLiteral(".bak"));
    }

    void addsNewestFirstAndReadsBack()
    {
        {
            // The block ends the store's life before the file is read: its destructor waits for
            // the writer, so no flush is needed.
            TaskStore store;
            QSignalSpy changed(&store, &TaskStore::tasksChanged);
            // The blanks and the line break around the title are trimmed, as the comparison below
            // shows.
            store.add(QStringLiteral("  Buy milk\n"));
            store.add(QStringLiteral("Call Ann"));
            QCOMPARE(changed.count(), 2);
            QCOMPARE(store.tasks().size(), 2);
            QCOMPARE(store.tasks().at(0).title, QStringLiteral("Call Ann"));
            QCOMPARE(store.tasks().at(1).title, QStringLiteral("Buy milk"));
            QVERIFY(store.tasks().at(0).id != store.tasks().at(1).id);
        }

        const nlohmann::json json = onDisk();
        QVERIFY(json.is_array());
        QCOMPARE(json.size(), size_t(2));
        QVERIFY(json[0]["title"] == "Call Ann");
        QVERIFY(json[1]["title"] == "Buy milk");
        for (const auto& task : json) {
            QCOMPARE(task.size(), size_t(5)); // every key, also the empty ones
            QVERIFY(task["done"] == false);
            QVERIFY(task["note"] == "");
            QVERIFY(task["subtasks"].is_array() && task["subtasks"].empty());
            const QString id = QString::fromStdString(task["id"].get<std::string>());
            // 32 hex digits and 4 hyphens, so without the braces that QUuid::toString puts round
            // an id by default.
            QCOMPARE(id.size(), 36);
            QCOMPARE(id, id.toUpper());
        }
        QVERIFY(!TestFiles::read(path()).contains('\n')); // compact

        TaskStore again;
        QCOMPARE(again.tasks().size(), 2);
        QCOMPARE(again.tasks().at(0).title, QStringLiteral("Call Ann"));
    }

    void blankTitlesAddNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("a line break") << QStringLiteral("\n");
        // Blanks outside ASCII, which a trim that knows just the ASCII ones would leave as a
        // title.
        QTest::newRow("tabs and unicode spaces") << QStringLiteral("\t\u00a0\u2028\u3000\r\u0085");
    }

    void blankTitlesAddNothing()
    {
        QFETCH(QString, title);
        TaskStore store;
        QSignalSpy changed(&store, &TaskStore::tasksChanged);
        store.add(title);
        QVERIFY(store.tasks().isEmpty());
        QCOMPARE(changed.count(), 0);
        // With nothing to write, flush() succeeds and creates no file.
        QVERIFY(store.flush());
        QVERIFY(!QFile::exists(path()));

        put(kTwoTasks);
        TaskStore withTasks;
        // withTasks has read its list by now, so the file is needed no more, and its absence
        // afterwards proves that the blank subtask caused no write.
        QFile::remove(path());
        withTasks.addSubtask(kFirst, title);
        QVERIFY(withTasks.tasks().at(0).subtasks.isEmpty());
        QVERIFY(withTasks.flush());
        QVERIFY(!QFile::exists(path()));
    }

    // An unknown task saves nothing, except in remove(), which saves whether or not it found one.
    // Once the task is found, an unknown subtask still counts as a save, although the list stays
    // the same.
    void whatIsSaved_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("saves");
        // A random id that is not in the file. The lambdas capture it by value because they run
        // after this function has returned.
        const QUuid unknown = QUuid::createUuid();
        QTest::newRow("toggle") << Operation([](TaskStore& s, auto t, auto) { s.toggle(t); }) << true;
        QTest::newRow("toggle unknown")
            << Operation([=](TaskStore& s, auto, auto) { s.toggle(unknown); }) << false;
        QTest::newRow("remove unknown")
            << Operation([=](TaskStore& s, auto, auto) { s.remove(unknown); }) << true;
        QTest::newRow("note on unknown")
            << Operation([=](TaskStore& s, auto, auto) { s.setNote(unknown, "x"); }) << false;
        QTest::newRow("subtask on unknown")
            << Operation([=](TaskStore& s, auto, auto) { s.addSubtask(unknown, "x"); }) << false;
        QTest::newRow("toggle unknown subtask")
            << Operation([=](TaskStore& s, auto t, auto) { s.toggleSubtask(t, unknown); }) << true;
        QTest::newRow("remove unknown subtask")
            << Operation([=](TaskStore& s, auto t, auto) { s.removeSubtask(t, unknown); }) << true;
        QTest::newRow("toggle subtask of unknown")
            << Operation([=](TaskStore& s, auto, auto sub) { s.toggleSubtask(unknown, sub); }) << false;
        QTest::newRow("remove subtask of unknown")
            << Operation([=](TaskStore& s, auto, auto sub) { s.removeSubtask(unknown, sub); }) << false;
    }

    void whatIsSaved()
    {
        QFETCH(Operation, operation);
        QFETCH(bool, saves);
        put(kTwoTasks);
        TaskStore store;
        // A copy of the list as loaded; later changes in the store do not reach it.
        const QList<TaskItem> before = store.tasks();
        QSignalSpy changed(&store, &TaskStore::tasksChanged);
        QFile::remove(path()); // a save shows as the file coming back

        // kSecond is the task that owns kSub, so the rows with an unknown id fail to match for
        // that reason alone.
        operation(store, kSecond, kSub);
        QVERIFY(store.flush());
        QCOMPARE(QFile::exists(path()), saves);
        QCOMPARE(changed.count(), saves ? 1 : 0);
        // A second store reads the file, which must hold the same list as the first has in memory.
        if (saves)
            QCOMPARE(TaskStore().tasks(), store.tasks());
        // Of the rows that save, "toggle" alone changes the list. It acts on kSecond, at index 1,
        // whose `done` goes from true to false.
        if (saves && store.tasks() != before)
            QCOMPARE(store.tasks().at(1).done, !before.at(1).done);
    }

    void editsAreKeptAcrossLaunches()
    {
        QUuid id;
        {
            TaskStore store;
            store.add(QStringLiteral("Trip"));
            id = store.tasks().at(0).id;
            store.setNote(id, QStringLiteral("  book early  "));
            store.addSubtask(id, QStringLiteral("  Tickets\n"));
            store.addSubtask(id, QStringLiteral("Hotel"));
            store.addSubtask(id, QStringLiteral("Bags"));
            // A copy that keeps the ids in their first order. Its `done` flags go stale with the
            // toggles below, so progress is read from the store.
            const QList<SubTask> subs = store.tasks().at(0).subtasks;
            QCOMPARE(subs.at(0).title, QStringLiteral("Tickets"));
            QCOMPARE(subs.at(2).title, QStringLiteral("Bags"));

            store.toggleSubtask(id, subs.at(0).id);
            store.toggleSubtask(id, subs.at(1).id);
            QCOMPARE(store.tasks().at(0).subtaskProgress(), (TaskItem::Progress{2, 3}));
            store.toggleSubtask(id, subs.at(2).id); // the last open one: the task stays open
            QVERIFY(!store.tasks().at(0).done);
            store.toggle(id); // and ticking the task leaves its subtasks alone
            QVERIFY(store.tasks().at(0).done);
            QCOMPARE(store.tasks().at(0).subtaskProgress(), (TaskItem::Progress{3, 3}));
            // Bags is open again and Hotel, which was ticked, goes: Tickets done and Bags open
            // remain, the 1 of 2 checked after the reload.
            store.toggleSubtask(id, subs.at(2).id);
            store.removeSubtask(id, subs.at(1).id);
        }

        TaskStore again;
        QCOMPARE(again.tasks().size(), 1);
        const TaskItem& task = again.tasks().at(0);
        QCOMPARE(task.id, id);
        // Unlike titles, notes keep their blanks at both ends.
        QCOMPARE(task.note, QStringLiteral("  book early  "));
        QVERIFY(task.done);
        QCOMPARE(task.subtasks.size(), 2);
        QCOMPARE(task.subtasks.at(0).title, QStringLiteral("Tickets"));
        QCOMPARE(task.subtasks.at(1).title, QStringLiteral("Bags"));
        QCOMPARE(task.subtaskProgress(), (TaskItem::Progress{1, 2}));

        again.setNote(id, QString());
        QVERIFY(again.flush());
        QVERIFY(onDisk()[0]["note"] == "");
        again.remove(id);
        QVERIFY(again.flush());
        // Removing the last task writes an empty list; the file itself stays.
        QVERIFY(onDisk() == nlohmann::json::array());
        // A task without subtasks has a progress of 0 of 0.
        QCOMPARE(TaskItem().subtaskProgress(), (TaskItem::Progress{0, 0}));
    }

    void tickedTasksKeepTheirPlace()
    {
        TaskStore store;
        for (const char* title : {"a", "b", "c"})
            store.add(QString::fromLatin1(title));
        // Hides the function of the same name above, which gives a JSON array; this one gives a
        // QStringList.
        auto titles = [](const QList<TaskItem>& tasks) {
            QStringList list;
            for (const TaskItem& t : tasks)
                list << t.title;
            return list;
        };
        // The list is c, b, a, so index 1 is b. The id is copied because the toggles change the
        // list it comes from.
        const QUuid b = store.tasks().at(1).id;
        store.toggle(b);
        QCOMPARE(titles(store.open()), (QStringList{"c", "a"}));
        QCOMPARE(titles(store.completed()), QStringList{"b"});
        store.toggle(b);
        // b is back between c and a: ticking changes a flag and not the order, and open() and
        // completed() each pick from the one list.
        QCOMPARE(titles(store.open()), (QStringList{"c", "b", "a"}));
        QVERIFY(store.completed().isEmpty());
    }

    void handWrittenFiles()
    {
        // Ids in either case, keys in any order, unknown keys dropped at the next save.
        put(R"([{"done": false, "subtasks": [], "note": "", "title": "One", "colour": "red",
                 "id": "6f1c2b9e-0d4a-4e11-9c3b-2a7d5e8f1a01"},
                {"id": "6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A01", "title": "Twin", "done": false, "note": "",
                 "subtasks": []}])");
        TaskStore store;
        QCOMPARE(store.tasks().size(), 2);
        QCOMPARE(store.tasks().at(0).id, kFirst);
        QCOMPARE(store.tasks().at(1).id, kFirst);

        // The same id twice: edits reach the first, removal takes both.
        store.toggle(kFirst);
        store.setNote(kFirst, QStringLiteral("first"));
        QVERIFY(store.tasks().at(0).done);
        QVERIFY(!store.tasks().at(1).done);
        QCOMPARE(store.tasks().at(1).note, QString());
        // Pointers are compared, so this asks for the very element in the store's list and not an
        // equal copy.
        QCOMPARE(store.task(kFirst), &store.tasks().at(0)); // looked up as edits find it
        QCOMPARE(store.task(QUuid::createUuid()), nullptr);
        QVERIFY(store.flush());
        // A save writes what the store knows, so a key it did not read is gone from the file.
        QVERIFY(!onDisk()[0].contains("colour"));
        store.remove(kFirst);
        QVERIFY(store.tasks().isEmpty());
    }

    void unreadableFilesAreKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString form = QStringLiteral("not in the expected form");
        // The start of a valid task without its braces, `note` and `subtasks`. The rows built on
        // it add the rest, so each has a single thing wrong.
        const QByteArray good =
            R"("id": "6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A01", "title": "T", "done": false)";
        QTest::newRow("not JSON") << QByteArray(R"([{"id": )") << QStringLiteral("not valid JSON");
        QTest::newRow("no note") << "[{" + good + R"(, "subtasks": []}])" << form;
        QTest::newRow("bad id")
            << QByteArray(R"([{"id": "42", "title": "T", "done": false, "note": "", "subtasks": []}])")
            << form;
        // The form is strict: 0 is not taken for false.
        QTest::newRow("done as a number") << QByteArray(R"([{"id": "6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A01",
                                             "title": "T", "done": 0, "note": "", "subtasks": []}])")
                                          << form;
        QTest::newRow("null note") << "[{" + good + R"(, "note": null, "subtasks": []}])" << form;
        QTest::newRow("subtask without done")
            << "[{" + good +
                   R"(, "note": "", "subtasks": [{"id": "6F1C2B9E-0D4A-4E11-9C3B-2A7D5E8F1A03", "title": "s"}]}])"
            << form;
        QTest::newRow("subtasks as an object") << "[{" + good + R"(, "note": "", "subtasks": {}}])" << form;
        QTest::newRow("an object, not a list") << "{" + good + R"(, "note": "", "subtasks": []})" << form;
    }

    // One bad entry makes the whole file unreadable. The bytes must survive twice: in the .bak
    // made at launch and in tasks.json itself, which stays as it was until the first save.
    void unreadableFilesAreKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        put(bytes);

        // Before the store, because the message is logged while the store is being built.
        LogCapture log;
        TaskStore store;
        QVERIFY(store.tasks().isEmpty());
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                 QStringList{QStringLiteral("Kestrum: could not read tasks.json: %1").arg(reason)});
        QCOMPARE(TestFiles::read(path() + QStringLiteral(".bak")), bytes);
        QCOMPARE(TestFiles::read(path()), bytes);

        // Clears the message from the launch, so that what follows comes from the save alone.
        log.clear();
        store.add(QStringLiteral("Start again"));
        QVERIFY(store.flush());
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                 QStringList{QStringLiteral(
                     "Kestrum: tasks.json was unreadable at launch; kept a .bak copy before saving")});
        QCOMPARE(onDisk().size(), size_t(1));
        QVERIFY(onDisk()[0]["title"] == "Start again");
        // Still the old bytes: the save must not replace the copy with the new list.
        QCOMPARE(TestFiles::read(path() + QStringLiteral(".bak")), bytes);
    }

    void aFolderInPlaceOfTheFileIsKept()
    {
        // A folder under the file's own name, with something in it to show that the contents
        // survive.
        QVERIFY(QDir().mkpath(path() + QStringLiteral("/inside")));
        TaskStore store;
        QVERIFY(store.tasks().isEmpty());
        store.add(QStringLiteral("New"));
        QVERIFY(store.flush());
        // The folder was moved aside whole, which made room for the file that the next line reads.
        QVERIFY(QFileInfo(path() + QStringLiteral(".bak/inside")).isDir());
        QCOMPARE(TaskStore().tasks().size(), 1);
    }

    // Every change is written by a thread of its own; quitting right after one waits for it,
    // whether the quit comes through the event loop or the store goes without a turn of it.
    void quittingRightAfterAChangeKeepsIt_data()
    {
        QTest::addColumn<bool>("throughTheEventLoop");
        QTest::newRow("the application quits") << true;
        QTest::newRow("the store is closed") << false;
    }

    void quittingRightAfterAChangeKeepsIt()
    {
        QFETCH(bool, throughTheEventLoop);
        // Held by pointer so that reset() can destroy it at a chosen moment.
        auto store = std::make_unique<TaskStore>();
        // Enough that a write takes a while.
        for (int i = 0; i < 300; ++i)
            store->add(QStringLiteral("task %1 ").arg(i) + QString(200, u't'));
        store->setNote(store->tasks().first().id, QStringLiteral("the last keystroke"));
        if (throughTheEventLoop) {
            // Queued, so that it runs once exec() has started; a quit() called before that would
            // have no effect.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec(); // returns with aboutToQuit emitted
        } else {
            store.reset();
        }
        // Read at once and without a flush. In the first case the store is still alive here, so
        // the wait must have happened during the quit; in the second it happened in the
        // destructor.
        const nlohmann::json json = onDisk();
        QCOMPARE(json.size(), size_t(300));
        QVERIFY(json[0]["note"] == "the last keystroke");
    }

    // Killed in the middle of writing, as a crash or a power cut would: the file on disk is one
    // whole list, never a part of one.
    void aKillMidWriteLeavesAWholeFile()
    {
        {
            TaskStore store;
            store.add(QStringLiteral("before"));
        }
        // The function given never returns, so the kill is what ends it, with saves being asked
        // for without a pause.
        QVERIFY(killedMidWay(
            [] {
                TaskStore typing;
                for (int i = 0; i < 50; ++i)
                    typing.add(QStringLiteral("task %1 ").arg(i) + QString(500, u't'));
                const QUuid id = typing.tasks().first().id;
                // The note's length goes from 1000 to 5999 and starts over, so the file's size
                // keeps changing. A write cut short would leave JSON that does not parse.
                for (int i = 0;; ++i)
                    typing.setNote(id, QString(1000 + i % 5000, u'n'));
            },
            600ms));

        LogCapture log;
        TaskStore again;
        QVERIFY(log.linesStartingWith(QStringLiteral("Kestrum")).isEmpty()); // it read as it was written
        // More than the one task from the start shows that the child did get to write before it
        // was killed.
        QVERIFY(again.tasks().size() > 1);
        // The newest come first, so the oldest task is the last one, and it must have come
        // through.
        QCOMPARE(again.tasks().last().title, QStringLiteral("before"));
    }

    void fullDisk_data()
    {
        QTest::addColumn<FullDisk::Kind>("disk");
        QTest::addColumn<bool>("quit"); // else the next change brings the file up to date
        // Two kinds of full disk, each with two ways to go on, make four rows.
        for (const auto& [name, kind] : {std::pair{"file size limit", FullDisk::Kind::fileSizeLimit},
                                         std::pair{"full tmpfs", FullDisk::Kind::smallTmpfs}}) {
            QTest::addRow("%s, then a change", name) << kind << false;
            QTest::addRow("%s, then quit", name) << kind << true;
        }
    }

    // A change that the disk cannot take is kept: the file keeps the list as it was, the next
    // start reads that, and the change is written once there is room again.
    void fullDisk()
    {
        QFETCH(FullDisk::Kind, disk);
        QFETCH(bool, quit);
        // The child collects its findings as JSON and the comparisons are made out here, where a
        // failure counts for the test.
        const auto report = FullDisk::inChild([&] {
            FullDisk full(disk, {Storage::folder()});
            if (!full.ready())
                return QByteArray("skip");
            QJsonObject result;
            LogCapture log;
            {
                TaskStore store;
                store.add(QStringLiteral("Send invoice"));
                // Past the few hundred bytes a full disk still takes.
                store.setNote(store.tasks().first().id, QString(600, u'n'));
                // Puts the first list on disk while there is still room; it is what must survive
                // the failed save.
                store.flush();
                full.fill();
                store.add(QStringLiteral("Pack"));
                result[QStringLiteral("flushed")] = store.flush();
                result[QStringLiteral("inMemory")] = titles(store.tasks());
                result[QStringLiteral("afterFailure")] = titlesOnDisk();
                result[QStringLiteral("log")] = log.linesStartingWith(QStringLiteral("Kestrum")).join(u'|');
                // A second store sees the file alone, so "Pack", which is still only in the first
                // store's memory, is not in it.
                result[QStringLiteral("nextStart")] = titles(TaskStore().tasks());
                full.makeRoom();
                // In the quit case nothing more is changed, and it falls to the store's destructor
                // at the end of the block to write "Pack".
                if (!quit)
                    store.add(QStringLiteral("Call"));
            }
            // After the block, so the store is gone and its last write is done.
            result[QStringLiteral("final")] = titlesOnDisk();
            result[QStringLiteral("nextStartAfter")] = titles(TaskStore().tasks());
            return QJsonDocument(result).toJson();
        });
        QVERIFY(report);
        if (*report == "skip")
            QSKIP("this machine does not allow a tmpfs to be mounted");
        const QJsonObject result = QJsonDocument::fromJson(*report).object();
        QCOMPARE(result[QStringLiteral("inMemory")], QJsonArray({"Pack", "Send invoice"}));
        QCOMPARE(result[QStringLiteral("afterFailure")], QJsonArray({"Send invoice"}));
        QCOMPARE(result[QStringLiteral("flushed")].toBool(), false);
        // Only the start is compared, because the reason after it may differ between the two kinds
        // of disk.
        QVERIFY2(result[QStringLiteral("log")].toString().startsWith(QStringLiteral("Kestrum: could not save tasks.json: ")),
                 qPrintable(result[QStringLiteral("log")].toString()));
        QCOMPARE(result[QStringLiteral("nextStart")], QJsonArray({"Send invoice"}));
        // Without a quit the later change brings "Pack" along: the whole list is written, not just
        // what was added last.
        const QJsonArray expected = quit ? QJsonArray({"Pack", "Send invoice"}) : QJsonArray({"Call", "Pack", "Send invoice"});
        QCOMPARE(result[QStringLiteral("final")], expected);
        QCOMPARE(result[QStringLiteral("nextStartAfter")], expected);
    }
};

KESTRUM_TEST_MAIN(TaskStoreTest)
#include "tst_taskstore.moc"
