/*
 * Checks how Storage writes and reads JSON records in its folder: file modes, unreadable files and
 * their backups, and writes that the disk cannot take. Most tests put raw bytes or a Record under
 * a file name of their own, call load or save, then compare both the files on disk and the
 * captured log lines. A failed load leaves something behind that the next save acts on, so the
 * order of load and save within a test is part of what is tested. The failed writes run inside
 * FullDisk::inChild, which hands a JSON report back to the test for checking.
 */
#include "FullDisk.h"
#include "LogCapture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "core/JsonQt.h"
#include "core/Storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {

// The payload for load and save. The JSON library finds to_json and from_json by
// argument-dependent lookup, so both must stay in the same namespace as this type.
struct Record
{
    QString title;
    int count = 0;
};

void to_json(nlohmann::json& j, const Record& r)
{
    j = nlohmann::json{{"title", r.title}, {"count", r.count}};
}

void from_json(const nlohmann::json& j, Record& r)
{
    // at() throws when a key is absent, so a file that lacks a field fails to load instead of
    // giving a half-filled Record.
    r.title = j.at("title").get<QString>();
    r.count = j.at("count").get<int>();
}

// The file's mode as ls shows it, e.g. 0700.
int mode(const QString& path)
{
    struct stat info;
    // The mask drops the file type bits, so a folder's 040700 becomes 0700. A failed stat gives
    // -1, which no expected mode equals.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, just like one that holds no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // By default a failing QVERIFY returns from this helper alone; the test that called it carries
    // on with the failure recorded.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes are flushed when the QFile goes out of scope, so a caller can load the file as
    // soon as put returns.
    file.write(bytes);
}

// What the target holds before a failed write. It is compared byte for byte afterwards, so even a
// rewrite with the same meaning but other spacing would fail.
const QByteArray kOriginal = R"({"title":"what the user had","count":7})";

QJsonArray array(const QStringList& names)
{
    return QJsonArray::fromStringList(names);
}

// Logged by the first save after a failed load, not by the load itself, which has a "could not
// read" line of its own. %1 is the file name without its folder.
const QString kUnreadableLine = QStringLiteral("Kestrum: %1 was unreadable at launch; kept a .bak copy before saving");

} // namespace

// Lets the enum be a column type in failedWrites_data. The macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(FullDisk::Kind)

class StorageTest : public QObject
{
    Q_OBJECT

    QString file(const QString& name) { return Storage::path(name); }

private Q_SLOTS:
    void folderIsOwnerOnly()
    {
        const QString folder = Storage::folder();
        QVERIFY(folder.endsWith(QStringLiteral("/.local/share/Kestrum")));
        QCOMPARE(mode(folder), 0700);
        Storage::save(Record{QStringLiteral("a"), 1}, QStringLiteral("perm.json"));
        QCOMPARE(mode(file(QStringLiteral("perm.json"))), 0600);
        ::chmod(QFile::encodeName(file(QStringLiteral("perm.json"))).constData(), 0644);
        // The file now exists with 0644, so this shows that a save sets 0600 again and does not
        // carry over the mode it finds.
        Storage::save(Record{QStringLiteral("b"), 2}, QStringLiteral("perm.json"));
        QCOMPARE(mode(file(QStringLiteral("perm.json"))), 0600);

        // An existing folder that others can read is tightened.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        // Asking for the folder is enough to tighten it; no save is needed.
        Storage::folder();
        QCOMPARE(mode(folder), 0700);
    }

    void missingFileIsAFirstLaunch()
    {
        LogCapture log;
        QCOMPARE(Storage::load<Record>(QStringLiteral("missing.json")), std::nullopt);
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("missing.json.bak"))));
        Storage::save(Record{QStringLiteral("first"), 1}, QStringLiteral("missing.json"));
        // The capture spans both the load and the save: a file that was never there is no error,
        // so neither of them may log a line.
        QVERIFY(log.linesStartingWith(QStringLiteral("Kestrum")).isEmpty());
        const auto back = Storage::load<Record>(QStringLiteral("missing.json"));
        QVERIFY(back);
        QCOMPARE(back->title, QStringLiteral("first"));
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // This row and the next carry the word secret in their bytes, so that the loop over the
        // log can show that no message quotes what the file held.
        QTest::newRow("not JSON") << QByteArray("secret note {{{") << QStringLiteral("not valid JSON");
        // Valid JSON, but title is a number and count is absent, so it is the conversion to Record
        // that fails and not the parser.
        QTest::newRow("wrong shape") << QByteArray(R"({"title": 3, "secret": "note"})")
                                     << QStringLiteral("not in the expected form");
        // An empty file counts as unreadable, unlike a missing one, and so gets a log line and a
        // backup.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("not valid JSON");
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // The row's tag becomes part of the file name, "not JSON" giving bad-not-JSON.json, so no
        // row meets the backup or the remembered failure of another.
        const QString name = QStringLiteral("bad-%1.json").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        put(file(name), bytes);

        LogCapture log;
        QCOMPARE(Storage::load<Record>(name), std::nullopt);
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                 QStringList{QStringLiteral("Kestrum: could not read %1: %2").arg(name, reason)});
        // The backup is made during the load, so the bytes are kept even if no save ever follows.
        QCOMPARE(contents(file(name) + QStringLiteral(".bak")), bytes);
        QCOMPARE(contents(file(name)), bytes); // left in place until the next save
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));

        log.clear();
        Storage::save(Record{QStringLiteral("fresh"), 2}, name);
        // The log was cleared after the load, so this line can only come from the save.
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")), QStringList{kUnreadableLine.arg(name)});
        QCOMPARE(Storage::load<Record>(name)->title, QStringLiteral("fresh"));
        // Still the unreadable bytes: the save must not put its own new content in the backup.
        QCOMPARE(contents(file(name) + QStringLiteral(".bak")), bytes);

        log.clear();
        Storage::save(Record{QStringLiteral("again"), 3}, name);
        // One failed load is reported by one save; after that the file is an ordinary one again.
        QVERIFY(log.linesStartingWith(QStringLiteral("Kestrum")).isEmpty());
    }

    void aSecondFailedLoadReplacesTheBackup()
    {
        const QString name = QStringLiteral("twice.json");
        put(file(name), "first bad");
        Storage::load<Record>(name);
        put(file(name), "second bad");
        Storage::load<Record>(name);
        // There is one backup per file and the newest unreadable content wins, even with no save
        // between the two loads.
        QCOMPARE(contents(file(name) + QStringLiteral(".bak")), QByteArray("second bad"));
    }

    void anOriginalThatCouldNotBeKeptIsNotOverwritten()
    {
        const QString name = QStringLiteral("stuck.json");
        put(file(name), "only copy of the data");
        // A folder where the backup belongs: neither a copy nor a move can put it there.
        QVERIFY(QDir().mkpath(file(name) + QStringLiteral(".bak/inside")));

        LogCapture log;
        QCOMPARE(Storage::load<Record>(name), std::nullopt);
        // With no backup made, writing here would destroy the only copy, so the save has to give
        // up and say so.
        Storage::save(Record{QStringLiteral("new"), 1}, name);
        QCOMPARE(contents(file(name)), QByteArray("only copy of the data"));
        QVERIFY(log.lines().contains(QStringLiteral("Kestrum: could not keep a copy of %1; left it unchanged").arg(name)));

        // Once a copy can be made, the save goes ahead and the data is in the backup.
        QVERIFY(QDir(file(name) + QStringLiteral(".bak")).removeRecursively());
        log.clear();
        // No load comes in between: the failure is still remembered from the first one, so this
        // save tries the backup again before it writes.
        Storage::save(Record{QStringLiteral("new"), 1}, name);
        QCOMPARE(contents(file(name) + QStringLiteral(".bak")), QByteArray("only copy of the data"));
        QCOMPARE(Storage::load<Record>(name)->title, QStringLiteral("new"));
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")), QStringList{kUnreadableLine.arg(name)});
    }

    // Something does exist at the path, so this must not pass for a first launch; the reason in
    // the log names the folder.
    void aFolderInPlaceOfTheFileIsUnreadable()
    {
        const QString name = QStringLiteral("folder.json");
        QVERIFY(QDir().mkpath(file(name)));
        LogCapture log;
        QCOMPARE(Storage::load<Record>(name), std::nullopt);
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                 QStringList{QStringLiteral("Kestrum: could not read %1: is a folder").arg(name)});
    }

    void encodingFailureWritesNothing()
    {
        const QString name = QStringLiteral("encode.json");
        // Gives the file known content, so that the failed save below would show if it truncated
        // or replaced it.
        Storage::save(Record{QStringLiteral("kept"), 1}, name);
        // Text that is not valid UTF-8 cannot be written as JSON.
        Storage::save(nlohmann::json{{"title", std::string("\xff\xfe")}}, name);
        QCOMPARE(Storage::load<Record>(name)->title, QStringLiteral("kept"));
        // The pattern also matches names that merely begin with encode.json, such as a backup or a
        // leftover with a suffix, so the list must hold the file alone.
        QCOMPARE(QDir(Storage::folder()).entryList({QStringLiteral("encode.json*")}, QDir::Files),
                 QStringList{name});
    }

    void failedWrites_data()
    {
        QTest::addColumn<FullDisk::Kind>("disk");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("call");
        const std::pair<const char*, FullDisk::Kind> disks[] = {{"file size limit", FullDisk::Kind::fileSizeLimit},
                                                                {"full tmpfs", FullDisk::Kind::smallTmpfs}};
        // Two disks, two sizes and four calls make 16 rows, with tags such as "full tmpfs, 40000
        // bytes, copy".
        for (const auto& [disk, kind] : disks) {
            // Below Qt's 16 KB write buffer a write only fills memory and fails at the flush;
            // above it the write itself fails part-way.
            for (int size : {8000, 40000}) {
                for (const char* call : {"writeAtomically", "save", "copy", "writeNew"})
                    QTest::addRow("%s, %d bytes, %s", disk, size, call) << kind << size << QString::fromLatin1(call);
            }
        }
    }

    // A write that the disk cannot take leaves the target as it was, says why and leaves no
    // temporary file behind.
    void failedWrites()
    {
        QFETCH(FullDisk::Kind, disk);
        QFETCH(int, size);
        QFETCH(QString, call);
        const QString name = call + QStringLiteral(".json");
        // The lambda makes no checks itself. It gathers what happened in a JSON object and returns
        // the bytes, and the test judges them once inChild is done, so whatever a check needs must
        // be put in the result.
        const auto report = FullDisk::inChild([&] {
            const QString folder = Storage::folder();
            FullDisk full(disk, {folder});
            // QSKIP has to return from the test function and cannot be used in here, so a plain
            // word is sent instead. A real report is a JSON object and starts with a brace, so the
            // two cannot be confused.
            if (!full.ready())
                return QByteArray("skip");
            const QString target = Storage::path(name);
            const QString source = Storage::path(QStringLiteral("source"));
            // Both files and the list of entries have to be in place before fill(), while there is
            // still room to write them.
            TestFiles::write(target, kOriginal);
            TestFiles::write(source, QByteArray(size, 's'));
            const QStringList before = FullDisk::entries(folder);
            QJsonObject result;
            LogCapture log;
            full.fill();
            bool ok = false;
            QString reason;
            if (call == QLatin1String("writeAtomically")) {
                ok = Storage::writeAtomically(target, QByteArray(size, 'p'), Storage::ownerOnly(), &reason);
            } else if (call == QLatin1String("save")) {
                ok = Storage::save(Record{QString(size, u'p'), 1}, name);
                // Here save gives only a bool, so the reason is taken from the log. Lines are
                // joined with a bar, and a bar found later means that more than one line was
                // logged.
                reason = log.linesStartingWith(QStringLiteral("Kestrum")).join(u'|');
                // A disk that stays full says so once.
                log.clear();
                result[QStringLiteral("again")] = Storage::save(Record{QString(size, u'q'), 2}, name);
                result[QStringLiteral("againLog")] = array(log.linesStartingWith(QStringLiteral("Kestrum")));
            } else if (call == QLatin1String("copy")) {
                ok = Storage::copy(source, target, Storage::ownerOnly(), true, &reason);
            } else {
                // The callback offers new.png for attempt 0 and an empty path after that, so there
                // is a single candidate. This call has no business with the target; its own
                // leftover would show as an extra entry in the folder.
                const QString path = Storage::writeNew(
                    [&](int attempt) { return attempt == 0 ? Storage::path(QStringLiteral("new.png")) : QString(); },
                    QByteArray(size, 'n'), Storage::forUser(), &reason);
                ok = !path.isEmpty();
            }
            result[QStringLiteral("ok")] = ok;
            result[QStringLiteral("reason")] = reason;
            // Base64 carries the exact bytes through a JSON string, whatever they are.
            result[QStringLiteral("target")] = QString::fromLatin1(TestFiles::read(target).toBase64());
            result[QStringLiteral("before")] = array(before);
            // Listed before makeRoom(), while the disk is still full, so that a temporary file
            // left by the failed call is seen.
            result[QStringLiteral("after")] = array(FullDisk::entries(folder));

            // With room again the same call goes through.
            full.makeRoom();
            if (call == QLatin1String("save")) {
                log.clear();
                // The target has been read by now, so overwriting it does not disturb the check
                // against kOriginal.
                result[QStringLiteral("later")] = Storage::save(Record{QString(size, u'r'), 3}, name);
                result[QStringLiteral("laterLog")] = array(log.linesStartingWith(QStringLiteral("Kestrum")));
                result[QStringLiteral("laterTarget")] = QString::fromLatin1(TestFiles::read(target).toBase64());
            }
            return QJsonDocument(result).toJson();
        });
        QVERIFY(report);
        if (*report == "skip")
            QSKIP("this machine does not allow a tmpfs to be mounted");
        const QJsonObject result = QJsonDocument::fromJson(*report).object();
        QVERIFY(!result[QStringLiteral("ok")].toBool());
        QCOMPARE(QByteArray::fromBase64(result[QStringLiteral("target")].toString().toLatin1()), kOriginal);
        QCOMPARE(result[QStringLiteral("after")], result[QStringLiteral("before")]); // no temporary file stays
        const QString reason = result[QStringLiteral("reason")].toString();
        if (call == QLatin1String("save")) {
            QVERIFY2(reason.startsWith(QStringLiteral("Kestrum: could not save %1: ").arg(name)), qPrintable(reason));
            QVERIFY2(!reason.contains(u'|'), qPrintable(reason)); // one line
            QVERIFY(!result[QStringLiteral("again")].toBool());
            QCOMPARE(result[QStringLiteral("againLog")].toArray().size(), 0);
            QVERIFY(result[QStringLiteral("later")].toBool());
            QCOMPARE(result[QStringLiteral("laterLog")].toArray().size(), 0);
            const QByteArray later = QByteArray::fromBase64(result[QStringLiteral("laterTarget")].toString().toLatin1());
            // The title alone is a run of size letters r, so finding the run shows that the text
            // arrived in full, and that it comes from the last save and not from the p or q ones.
            QVERIFY(later.contains(QByteArray(size, 'r')));
        } else {
            // The wording is left open; the length only rules out an empty or token reason.
            QVERIFY2(reason.size() > 3, qPrintable(reason));
        }
    }

    void jsonHelpersRoundTrip()
    {
        const QUuid id = QUuid::createUuid();
        // The overloads go both ways: the inner call makes JSON from the id and the outer one
        // reads it back.
        QCOMPARE(JsonQt::uuid(JsonQt::uuid(id)), id);
        // Ids are written in upper case without braces.
        QCOMPARE(QString::fromStdString(JsonQt::uuid(id).get<std::string>()), id.toString(QUuid::WithoutBraces).toUpper());
        const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9, 250), Qt::UTC);
        // The 250 ms must survive, so dates cannot be stored as whole seconds.
        QCOMPARE(JsonQt::date(JsonQt::date(when)), when);
        // Dates are numbers of seconds counted from the start of 2001 in UTC: ten seconds into
        // that year is 10.0.
        QCOMPARE(JsonQt::date(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC)).get<double>(), 10.0);
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::exception, JsonQt::uuid(nlohmann::json("not an id")));
        // QUuid itself would parse the form with braces, so the helper has to be stricter than Qt
        // here.
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::exception,
                                 JsonQt::uuid(nlohmann::json("{" + id.toString(QUuid::WithoutBraces).toStdString() + "}")));
        // QUuid also gives a null id for text it cannot parse, so the helper must tell this valid
        // null id from a failure.
        QCOMPARE(JsonQt::uuid(nlohmann::json("00000000-0000-0000-0000-000000000000")), QUuid());
        // Reading accepts lower case although writing uses upper case.
        QCOMPARE(JsonQt::uuid(nlohmann::json(id.toString(QUuid::WithoutBraces).toLower().toStdString())), id);
    }
};

KESTRUM_TEST_MAIN(StorageTest)
#include "tst_storage.moc"
