/*
 * Runs a ShelfStore against real files in a temporary folder and the application's own QSettings,
 * and checks what ends up on the shelf, in the settings, in the log and on the change signal. The
 * folder and its files are made once and shared by the tests, while the settings are emptied
 * before every test and data row. To tell whether a call saved, a test plants a marker value under
 * the shelf's key, makes the call and looks whether the marker is still there. Stored data is read
 * back by a parser of its own, so the saved form is checked independently of the store's loader.
 */
#include "LogCapture.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "shelf/ShelfStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using Calls = QList<QStringList>;

namespace {

const QString kKey = QStringLiteral("shelf.items");
const QString kBackupKey = QStringLiteral("shelf.items.bak");
// Deliberately not JSON: if a save that was expected did not happen, parsing the value throws
// instead of yielding a list. Tests therefore check written() before they read the stored names.
const QByteArray kSentinel("not written since");

// What "shelf.items" holds, as (path, screenshot) pairs; the value must be JSON bytes.
QList<QPair<QString, bool>> stored()
{
    // A default-constructed QSettings uses the application's own settings, and instances in one
    // process see each other's changes at once, so no sync is needed between the store and the
    // test.
    const QVariant value = QSettings().value(kKey);
    // QCOMPARE returns from the enclosing function with a bare return on failure, which does not
    // compile in a function that returns a value. The lambda gives it a void function to leave;
    // the failure is recorded, but stored() carries on.
    [&] { QCOMPARE(value.typeId(), QMetaType::QByteArray); }();
    QList<QPair<QString, bool>> entries;
    const auto json = nlohmann::json::parse(value.toByteArray().toStdString());
    for (const auto& entry : json) {
        // Exactly two keys, so together with the two lookups below any extra key in the saved form
        // fails the test.
        [&] { QCOMPARE(entry.size(), size_t(2)); }();
        entries.append({QString::fromStdString(entry.at("path").get<std::string>()), entry.at("screenshot").get<bool>()});
    }
    return entries;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The methods above the slots are plain helpers.
class ShelfStoreTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // With an empty name this gives the folder path including its trailing slash, which the
    // helpers below use as the prefix to cut off.
    QString at(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(at(name)); }
    QList<QUrl> urls(const QStringList& names) const
    {
        QList<QUrl> list;
        for (const QString& name : names)
            list.append(url(name));
        return list;
    }
    // The shelf as names inside the test folder, front first.
    QStringList names(const ShelfStore& store) const
    {
        QStringList list;
        // Works on the URL text rather than on a cleaned path, so "dir/" and "dir" stay different
        // names.
        for (const ShelfItem& item : store.items())
            list.append(item.url.toString().mid(url(QString()).toString().size()));
        return list;
    }
    QStringList storedNames() const
    {
        QStringList list;
        for (const auto& [path, screenshot] : stored())
            list.append(path.mid(at(QString()).size()));
        return list;
    }
    // The name must be on the shelf: indexOf gives -1 otherwise, which is out of range for at().
    // The index carries over because names() keeps the order of items().
    const ShelfItem& itemNamed(const ShelfStore& store, const QString& name) const
    {
        return store.items().at(names(store).indexOf(name));
    }
    // Takes a QVariant so that loading() can plant strings and string lists as well as bytes.
    void seed(const QVariant& value) { QSettings().setValue(kKey, value); }
    bool written() const { return QSettings().value(kKey).toByteArray() != kSentinel; }
    // The stored JSON with $name standing for the path of a file in the test folder.
    QByteArray json(QString text) const { return text.replace(QStringLiteral("$"), at(QString())).toUtf8(); }

private Q_SLOTS:
    // Runs once, before the first test. Tests must leave these files in place, as later ones rely
    // on them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char* name : {"a", "b", "c", "d"}) {
            QFile file(at(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("contents of ");
            file.write(name);
        }
        QVERIFY(QDir().mkpath(at(QStringLiteral("dir"))));
        QVERIFY(QFile::link(at(QStringLiteral("a")), at(QStringLiteral("link"))));
    }

    // Runs before each data row too, so no row sees a shelf saved by the one before.
    void init() { QSettings().clear(); }

    void addingPutsFilesInFront_data()
    {
        // Each inner list is one call to add().
        QTest::addColumn<Calls>("calls");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("in the order given") << Calls{{"a", "b"}} << QStringList{"a", "b"};
        QTest::newRow("a later call goes in front") << Calls{{"a", "b"}, {"c"}} << QStringList{"c", "a", "b"};
        // The first "a" gives way to the second: a, b, a becomes b, a.
        QTest::newRow("a repeat in one call lands at its last place") << Calls{{"a", "b", "a"}} << QStringList{"b", "a"};
        QTest::newRow("adding a shelved file again") << Calls{{"a", "b", "a"}, {"a"}} << QStringList{"b", "a"};
        // Only "c" is new and goes in front; "b" is not moved, so a, b becomes c, a, b.
        QTest::newRow("shelved files keep their place") << Calls{{"a", "b"}, {"b", "c"}} << QStringList{"c", "a", "b"};
        QTest::newRow("all of them shelved already") << Calls{{"a", "b"}, {"b", "a"}} << QStringList{"a", "b"};
        // One call with an empty list, not zero calls: the loop has to run once to plant the
        // marker, and the store has to save an empty list over it.
        QTest::newRow("nothing at all") << Calls{{}} << QStringList{};
        QTest::newRow("a folder with and without its slash") << Calls{{"dir"}, {"dir/"}} << QStringList{"dir/", "dir"};
        // The link is not resolved to its target, so it counts as a file of its own beside "a".
        QTest::newRow("a path through a link") << Calls{{"a"}, {"link"}} << QStringList{"link", "a"};
    }

    void addingPutsFilesInFront()
    {
        QFETCH(Calls, calls);
        QFETCH(QStringList, expected);
        ShelfStore store;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (i == calls.size() - 1)
                seed(kSentinel); // the last call writes even when it adds nothing
            // The marker has just replaced the saved list, so the full list can only come back if
            // the store saves from memory rather than adding to what the settings hold.
            store.add(urls(calls[i]), false);
        }
        QCOMPARE(names(store), expected);
        QVERIFY(written());
        QCOMPARE(storedNames(), expected);
        for (const ShelfItem& item : store.items()) {
            QVERIFY(!item.isScreenshot);
            QVERIFY(!item.id.isNull());
        }
    }

    void addingAfterAnItem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("anchor"); // "elsewhere": an item of a shelved file under another id
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("writes");
        QTest::newRow("right after it") << "d" << "b" << QStringList{"a", "b", "d", "c"} << true;
        QTest::newRow("after the last") << "d" << "c" << QStringList{"a", "b", "c", "d"} << true;
        // Without its anchor the new item goes to the front, as with a plain add.
        QTest::newRow("anchor no longer shelved") << "d" << "elsewhere" << QStringList{"d", "a", "b", "c"} << true;
        // Unlike the list form of add(), this one neither saves nor signals when the file is
        // already there.
        QTest::newRow("a file already shelved") << "a" << "c" << QStringList{"a", "b", "c"} << false;
    }

    void addingAfterAnItem()
    {
        QFETCH(QString, name);
        QFETCH(QString, anchor);
        QFETCH(QStringList, expected);
        QFETCH(bool, writes);
        ShelfStore store;
        // Added as screenshots, so that a flag copied from the anchor would show in the last
        // check.
        store.add(urls({"a", "b", "c"}), true);
        const ShelfItem after = anchor == QLatin1String("elsewhere")
                                    ? ShelfItem{QUuid::createUuid(), url(QStringLiteral("b")), true}
                                    : itemNamed(store, anchor);
        seed(kSentinel);
        // Created after the setup call, so that only the signal of the call under test is counted.
        QSignalSpy changes(&store, &ShelfStore::itemsChanged);
        store.add(url(name), after);
        QCOMPARE(names(store), expected);
        QCOMPARE(written(), writes);
        QCOMPARE(changes.count(), writes ? 1 : 0);
        if (writes) {
            QCOMPARE(storedNames(), expected);
            QVERIFY(!itemNamed(store, name).isScreenshot); // a converted image is never a screenshot
        }
    }

    void removingLeavesTheFiles_data()
    {
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<bool>("otherIds"); // the same files, as items made elsewhere
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << QStringList{"b"} << false << QStringList{"a", "c"};
        QTest::newRow("several in any order") << QStringList{"c", "a"} << false << QStringList{"b"};
        // Items are matched by id, so equal URLs alone remove nothing.
        QTest::newRow("same files under other ids") << QStringList{"a", "b"} << true << QStringList{"a", "b", "c"};
        // Removing nothing still saves, which the check on the marker below relies on.
        QTest::newRow("none") << QStringList{} << false << QStringList{"a", "b", "c"};
    }

    void removingLeavesTheFiles()
    {
        QFETCH(QStringList, remove);
        QFETCH(bool, otherIds);
        QFETCH(QStringList, expected);
        ManualClock clock;
        ShelfStore store(clock);
        store.add(urls({"a", "b", "c"}), false);
        QList<ShelfItem> items;
        for (const QString& name : remove)
            items.append(otherIds ? ShelfItem{QUuid::createUuid(), url(name), false} : itemNamed(store, name));
        seed(kSentinel);
        store.remove(items);
        QCOMPARE(names(store), expected);
        QVERIFY(written());
        QCOMPARE(storedNames(), expected);
        // One timer, whether the call took away two items, one or none.
        QCOMPARE(clock.pendingTimers(), 1); // the picture clean-up is due in any case
        for (const char* name : {"a", "b", "c"})
            QVERIFY(QFile::exists(at(QLatin1String(name))));
    }

    void clearingLeavesTheFiles()
    {
        ManualClock clock;
        ShelfStore store(clock);
        store.add(urls({"a", "dir", "link"}), false);
        QSignalSpy changes(&store, &ShelfStore::itemsChanged);
        store.clear();
        QVERIFY(store.items().isEmpty());
        // One signal for the whole call, not one for each of the three items.
        QCOMPARE(changes.count(), 1);
        QVERIFY(stored().isEmpty());
        QCOMPARE(clock.pendingTimers(), 1);
        QVERIFY(QFile::exists(at(QStringLiteral("a"))));
        QVERIFY(QFileInfo(at(QStringLiteral("dir"))).isDir());
        // exists() would follow the link and report on its target; isSymLink() looks at the link
        // itself.
        QVERIFY(QFileInfo(at(QStringLiteral("link"))).isSymLink());
    }

    void theShelfSurvivesARestart()
    {
        QList<QUuid> firstIds;
        {
            // The inner scope destroys the first store before the second is built, so the settings
            // are all that passes between them.
            ShelfStore store;
            store.add(urls({"a"}), true);
            store.add(urls({"b", "dir"}), false);
            for (const ShelfItem& item : store.items())
                firstIds.append(item.id);
        }
        // Written through to the settings file at once, readable by a person.
        QFile file(QSettings().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("shelf.items="));
        QVERIFY(text.contains(QFile::encodeName(at(QStringLiteral("dir")))));

        ShelfStore again;
        // The second call went in front of the first, and that order has to survive the reload.
        QCOMPARE(names(again), (QStringList{"b", "dir", "a"}));
        QCOMPARE(itemNamed(again, QStringLiteral("a")).isScreenshot, true);
        QCOMPARE(itemNamed(again, QStringLiteral("b")).isScreenshot, false);
        for (const ShelfItem& item : again.items())
            QVERIFY(!firstIds.contains(item.id)); // ids live for one run only
        QCOMPARE(again.defaultsKey(), kKey);
    }

    void loading_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("failure"); // empty when the value decodes
        const QString two = QStringLiteral(R"([{"path":"$a","screenshot":true},{"path":"$b","screenshot":false}])");
        QTest::newRow("bytes as saved") << QVariant(json(two)) << QStringList{"a", "b"} << "";
        QTest::newRow("text, as the settings file may give it") << QVariant(QString::fromUtf8(json(two)))
                                                                << QStringList{"a", "b"} << "";
        // Loading is more lenient than saving: the extra key is ignored, although saved entries
        // hold exactly two.
        QTest::newRow("keys in another order, and more keys")
            << QVariant(json(R"([ {"screenshot": false, "note": 1, "path": "$c"} ])")) << QStringList{"c"} << "";
        // A missing file is dropped quietly and does not count as a failure to read.
        QTest::newRow("a file that is gone")
            << QVariant(json(R"([{"path":"$gone","screenshot":false},{"path":"$a","screenshot":false}])"))
            << QStringList{"a"} << "";
        QTest::newRow("empty list") << QVariant(QByteArray("[]")) << QStringList{} << "";
        // One bad entry rejects the whole list, so the valid "a" is not loaded either.
        QTest::newRow("an entry without screenshot")
            << QVariant(json(R"([{"path":"$a","screenshot":false},{"path":"$b"}])")) << QStringList{}
            << "not in the expected form";
        // The text "yes" is not converted to a boolean.
        QTest::newRow("a key of the wrong type") << QVariant(json(R"([{"path":"$a","screenshot":"yes"}])"))
                                                 << QStringList{} << "not in the expected form";
        QTest::newRow("not a list") << QVariant(json(R"({"path":"$a","screenshot":false})")) << QStringList{}
                                    << "not in the expected form";
        QTest::newRow("not JSON") << QVariant(json(R"([{"path":"$a",)")) << QStringList{} << "not valid JSON";
        // Joined by a comma the two texts would be valid JSON, yet the value is refused, and for
        // its form rather than as invalid JSON.
        QTest::newRow("a list of texts") << QVariant(QStringList{"[{\"path\":\"x\"", "\"screenshot\":false}]"})
                                         << QStringList{} << "not in the expected form";
    }

    void loading()
    {
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        QFETCH(QString, failure);
        // The value and the log capture both have to be in place before the store is built, since
        // it reads the settings and reports a failure from then on.
        seed(value);
        LogCapture log;
        ShelfStore store;
        QCOMPARE(names(store), expected);
        QCOMPARE(QSettings().value(kKey), value); // loading writes nothing back
        if (failure.isEmpty()) {
            QVERIFY(!QSettings().contains(kBackupKey));
            QVERIFY(log.linesStartingWith(QStringLiteral("Kestrum")).isEmpty());
        } else {
            QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                     QStringList{QStringLiteral("Kestrum: could not read shelf.items: ") + failure});
            // The backup exists already after loading, before anything has been saved.
            QCOMPARE(QSettings().value(kBackupKey), value);
        }

        // The first save replaces the value; an undecodable one stays kept aside.
        log.clear();
        // The new file goes in front of whatever was loaded: with "a" and "b" read the result is
        // d, a, b, and after a failure just d.
        store.add(urls({"d"}), false);
        QCOMPARE(storedNames(), QStringList{"d"} + expected);
        if (!failure.isEmpty()) {
            QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum")),
                     QStringList{"Kestrum: shelf.items was unreadable at launch; kept a .bak copy before saving"});
            // The save must not replace the backup with the new list; it still holds the value
            // that could not be read.
            QCOMPARE(QSettings().value(kBackupKey), value);
            log.clear();
            // The notice comes with the first save only; a second save logs nothing.
            store.add(urls({"c"}), false);
            QVERIFY(log.linesStartingWith(QStringLiteral("Kestrum")).isEmpty());
        }
    }

    void pruning_data()
    {
        QTest::addColumn<bool>("deleteOne");
        QTest::newRow("a file was deleted") << true;
        QTest::newRow("nothing is missing") << false;
    }

    void pruning()
    {
        QFETCH(bool, deleteOne);
        const QString doomed = at(QStringLiteral("doomed"));
        QFile file(doomed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ShelfStore store;
        store.add(QList<QUrl>{url(QStringLiteral("a")), QUrl::fromLocalFile(doomed), url(QStringLiteral("dir"))}, false);
        if (deleteOne)
            QVERIFY(QFile::remove(doomed));
        seed(kSentinel);
        QSignalSpy changes(&store, &ShelfStore::itemsChanged);
        store.pruneMissing();
        const QStringList expected = deleteOne ? QStringList{"a", "dir"} : QStringList{"a", "doomed", "dir"};
        // The remaining items keep their order, and the folder stays, since existing is enough and
        // it need not be a plain file.
        QCOMPARE(names(store), expected);
        // With nothing missing there is neither a signal nor a save, unlike remove(), which saves
        // even for an empty list.
        QCOMPARE(changes.count(), deleteOne ? 1 : 0);
        QCOMPARE(written(), deleteOne);
        // Clears the file away in the row that kept it, as the folder is shared with the other
        // tests. In the other row it is already gone and the call just returns false.
        QFile::remove(doomed);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file; it
// has to come after the class.
KESTRUM_TEST_MAIN(ShelfStoreTest)
#include "tst_shelfstore.moc"
