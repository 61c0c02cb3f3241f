/*
 * Exercises ColorStore with samplers that the tests answer by hand. The factory from fakes() gives
 * the store a new sampler and keeps a weak pointer to it, so a test calls pick(), answers
 * samplers.last() with a colour, an invalid colour or nothing, and then checks the history, the
 * current colour and the continuation. The settings are the shared state: init() wipes them before
 * each test row, and a second store built on them shows what was really saved.
 */
#include "FakeColorSampler.h"
#include "TestMain.h"
#include "home/ColorStore.h"

#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>

namespace {

const QString kKey = QStringLiteral("color.history");

// Grey number i fills all three channels with the same two hex digits, since arg() replaces each
// %1 at once: greys(9, 2) gives #090909 and #0A0A0A. Different numbers up to 255 give different
// colours, so a list holds no duplicates.
QStringList greys(int from, int count)
{
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list << QStringLiteral("#%1%1%1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
    return list;
}

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

class ColorStoreTest : public QObject
{
    Q_OBJECT

private:
    // Weak pointers, because a sampler goes away after its answer. The emptied entries stay in the
    // list, so its size still counts the samplers made through fakes() in this row.
    QList<QPointer<FakeColorSampler>> samplers;

    ColorSampler::Factory fakes()
    {
        return [this] {
            auto* sampler = new FakeColorSampler;
            samplers.append(sampler);
            return sampler;
        };
    }

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        samplers.clear();
    }

    void pickSequences_data()
    {
        // Each pick is a colour name, "cancel" for a dismissed sampler or "invalid" for a colour
        // that cannot be written as hex.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("current");
        const QStringList abc{QStringLiteral("#AAAAAA"), QStringLiteral("#BBBBBB"),
                              QStringLiteral("#CCCCCC")};
        QTest::newRow("first pick") << QStringList() << QStringList{"#112233"} << QStringList{"#112233"}
                                    << "#112233";
        QTest::newRow("newest first") << abc << QStringList{"#123456"}
                                      << QStringList{"#123456", "#AAAAAA", "#BBBBBB", "#CCCCCC"} << "#123456";
        QTest::newRow("a duplicate moves to the front")
            << abc << QStringList{"#CCCCCC"} << QStringList{"#CCCCCC", "#AAAAAA", "#BBBBBB"} << "#CCCCCC";
        // Shows the limit of 14: #010101 to #0F0F0F are picked in turn, the 15th pushes out
        // #010101, and #0F0F0F down to #020202 remain.
        QTest::newRow("the 15th pick drops the oldest")
            << QStringList() << greys(1, 15) << reversed(greys(2, 14)) << greys(15, 1).first();
        QTest::newRow("cancel stores nothing") << abc << QStringList{"cancel"} << abc << "#AAAAAA";
        QTest::newRow("cancel on a fresh install")
            << QStringList() << QStringList{"cancel"} << QStringList() << "#FF9F5A";
        QTest::newRow("an invalid colour stores nothing")
            << abc << QStringList{"invalid"} << abc << "#AAAAAA";
        QTest::newRow("picks around a cancel") << QStringList() << QStringList{"#111111", "cancel", "#222222"}
                                               << QStringList{"#222222", "#111111"} << "#222222";
        QTest::newRow("a longer stored history stays")
            << greys(1, 20) << QStringList() << greys(1, 20) << "#010101";
        // The pick goes in front of the 20 stored greys and the list is cut to 14, so #FFFFFF and
        // the first 13 greys, #010101 to #0D0D0D, survive.
        QTest::newRow("until the next pick trims it")
            << greys(1, 20) << QStringList{"#FFFFFF"} << (QStringList{"#FFFFFF"} + greys(1, 13)) << "#FFFFFF";
        // Duplicates are found by exact text, so a stored lower-case entry stays beside the
        // upper-case form that a pick writes.
        QTest::newRow("entries compare exactly") << QStringList{"#aaaaaa"} << QStringList{"#AAAAAA"}
                                                 << QStringList{"#AAAAAA", "#aaaaaa"} << "#AAAAAA";
    }

    void pickSequences()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, picks);
        QFETCH(QStringList, history);
        QFETCH(QString, current);
        if (!stored.isEmpty())
            QSettings().setValue(kKey, stored);

        ColorStore store(fakes());
        int continued = 0;
        for (const QString& pick : picks) {
            store.pick([&continued] { ++continued; });
            // Each earlier answer has run one continuation, so the sampler just opened makes one
            // more: at the third pick, 3 samplers against 2 continuations. This fails if pick()
            // continues before its answer.
            QCOMPARE(samplers.size(), continued + 1);
            QVERIFY(samplers.last()->started);
            if (pick == QLatin1String("cancel"))
                samplers.last()->answer(std::nullopt);
            else if (pick == QLatin1String("invalid"))
                samplers.last()->answer(QColor());
            else
                samplers.last()->answer(QColor::fromString(pick));
        }
        QCOMPARE(continued, picks.size()); // the continuation runs for every pick, stored or not
        QCOMPARE(store.history(), history);
        QCOMPARE(store.current(), current);

        // A fresh store can only know what was saved, so its current colour is the newest history
        // entry, or the default when there is none.
        ColorStore again(fakes());
        QCOMPARE(again.history(), history);
        QCOMPARE(again.current(), history.isEmpty() ? QStringLiteral("#FF9F5A") : history.first());
        QCOMPARE(QSettings().contains(kKey), !history.isEmpty()); // a cancel alone writes nothing
    }

    void whatTheSettingsFileHolds_data()
    {
        // Written as another launch would have left it; on Linux every value reads back as text.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("a list") << QByteArray("color.history=#ABCDEF, #123456")
                                << QStringList{"#ABCDEF", "#123456"};
        QTest::newRow("a list of one") << QByteArray("color.history=#ABCDEF") << QStringList{"#ABCDEF"};
        QTest::newRow("an empty list") << QByteArray("color.history=@Invalid()") << QStringList();
        QTest::newRow("something else")
            << QByteArray("color.history=@Variant(\\0\\0\\0\\x2\\0\\0\\0*)") << QStringList();
        QTest::newRow("absent") << QByteArray("other=1") << QStringList();
    }

    void whatTheSettingsFileHolds()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, history);
        const QString path = QSettings().fileName();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // QSettings keeps keys without a group in the [General] section of an INI file. The dot in
        // the key is part of its name; only a slash would make a group.
        file.write("[General]\n" + line + "\n");
        file.close();

        ColorStore store(fakes());
        QCOMPARE(store.history(), history);
        QCOMPARE(store.current(), history.isEmpty() ? QStringLiteral("#FF9F5A") : history.first());
    }

    void theCurrentColourChangesBeforeTheHistory()
    {
        ColorStore store(fakes());
        QStringList order;
        connect(&store, &ColorStore::currentChanged, this, [&] { order << QStringLiteral("current"); });
        connect(&store, &ColorStore::historyChanged, this, [&] {
            // If this comparison fails it leaves the lambda before the append, so the order check
            // below fails as well.
            QCOMPARE(store.current(), QStringLiteral("#102030"));
            order << QStringLiteral("history");
        });
        store.pick({});
        samplers.last()->answer(QColor(0x10, 0x20, 0x30));
        QCOMPARE(order, (QStringList{QStringLiteral("current"), QStringLiteral("history")}));
    }

    void choosingAHistoryColourNeitherReordersNorSaves()
    {
        QSettings().setValue(kKey, QStringList{"#AAAAAA", "#BBBBBB"});
        ColorStore store(fakes());
        QSignalSpy history(&store, &ColorStore::historyChanged);
        store.setCurrent(QStringLiteral("#BBBBBB"));
        QCOMPARE(store.current(), QStringLiteral("#BBBBBB"));
        QCOMPARE(store.history(), (QStringList{"#AAAAAA", "#BBBBBB"}));
        QCOMPARE(history.count(), 0);
        // A new store falls back to the first saved entry, which shows that setCurrent() changed
        // only the running store.
        QCOMPARE(ColorStore(fakes()).current(), QStringLiteral("#AAAAAA"));
    }

    void theContinuationOutlivesTheStore_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::newRow("picked") << true;
        QTest::newRow("cancelled") << false;
    }

    void theContinuationOutlivesTheStore()
    {
        QFETCH(bool, picked);
        auto store = std::make_unique<ColorStore>(fakes());
        bool continued = false;
        store->pick([&continued] { continued = true; });
        // The store goes while its sampler is still open. The sampler must survive that, because
        // its answer is what lets the waiting continuation run.
        store.reset();
        QVERIFY(samplers.last());
        samplers.last()->answer(picked ? std::optional<QColor>(Qt::red) : std::nullopt);
        QVERIFY(continued);
        // A colour picked after the store has gone is not recorded, so even the "picked" row
        // leaves the key absent.
        QVERIFY(!QSettings().contains(kKey));
        QTest::qWait(0);
        QTRY_VERIFY(!samplers.last()); // a sampler goes away once it has answered
    }

    void noSamplerStillContinues()
    {
        // With no sampler there is no answer to wait for, so pick() has to call the continuation
        // before it returns: the check follows without a turn of the event loop.
        ColorStore store([]() -> ColorSampler* { return nullptr; });
        bool continued = false;
        store.pick([&continued] { continued = true; });
        QVERIFY(continued);
    }
};

KESTRUM_TEST_MAIN(ColorStoreTest)
#include "tst_colorstore.moc"
