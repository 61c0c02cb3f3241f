#include "TestMain.h"
#include "clipboard/Clip.h"
#include "clipboard/ClipRuns.h"
#include "clipboard/ClipSignature.h"

#include <random>
#include <set>

namespace {

// A list of clips and the index of their runs beside it, changed together as the store changes
// them, with the list itself as the judge of what a search must find.
class Mirror
{
public:
    Mirror() { runs.reset(0); }

    void prepend(const Clip& clip)
    {
        runs.prepend(runsOf(clip));
        clips.prepend(clip);
    }
    void takeAt(qsizetype index, bool fromTheTop)
    {
        runs.takeAt(index, fromTheTop);
        clips.removeAt(index);
    }
    void rename(qsizetype index, const QString& name)
    {
        clips[index].name = name;
        runs.add(index, runsOf(clips.at(index)));
    }
    void keep(const QList<bool>& kept)
    {
        runs.keep(kept);
        QList<Clip> left;
        for (qsizetype i = 0; i < clips.size(); ++i) {
            if (kept.at(i))
                left.append(clips.at(i));
        }
        clips = left;
    }
    void makeAnew()
    {
        runs.reset(clips.size());
        for (qsizetype i = clips.size() - 1; i >= 0; --i)
            runs.set(i, runsOf(clips.at(i)));
    }

    // The positions the index gives from `from` on, or none when it cannot narrow; `end` is
    // where it says to go on from.
    std::optional<QList<qsizetype>> walked(const QString& query, qsizetype from,
                                           qsizetype* end = nullptr) const
    {
        QList<qsizetype> positions;
        const auto next = runs.walk(ClipSignature::ofQuery(query), from, [&](qsizetype at) {
            positions.append(at);
            return true;
        });
        if (end)
            *end = next.value_or(-1);
        return next ? std::optional(positions) : std::nullopt;
    }

    // Every clip from `from` on that the search keeps is among them, in order down the list.
    QString check(const QString& query, qsizetype from) const
    {
        qsizetype end = 0;
        const auto positions = walked(query, from, &end);
        if (!positions) {
            // Only for a query shorter than a run, or holding half a surrogate pair.
            const ClipSignature::Query wanted = ClipSignature::ofQuery(query);
            return wanted.narrows() && !wanted.runs().isEmpty() ? QStringLiteral("no walk") : QString();
        }
        if (end != clips.size())
            return QStringLiteral("it did not go to the end");
        if (!std::is_sorted(positions->cbegin(), positions->cend()) ||
            std::adjacent_find(positions->cbegin(), positions->cend()) != positions->cend())
            return QStringLiteral("out of order or twice");
        const std::set<qsizetype> given(positions->cbegin(), positions->cend());
        if (!given.empty() && (*given.begin() < from || *given.rbegin() >= clips.size()))
            return QStringLiteral("outside the list");
        for (qsizetype i = from; i < clips.size(); ++i) {
            if (clips.at(i).matches(query) && !given.count(i))
                return QStringLiteral("lost \"%1\" at %2").arg(clips.at(i).text).arg(i);
        }
        return QString();
    }

    QList<Clip> clips;
    ClipRuns runs;

private:
    static QList<quint32> runsOf(const Clip& clip)
    {
        QList<quint32> runs;
        ClipSignature::of(clip, &runs);
        return runs;
    }
};

Clip textClip(const QString& text)
{
    Clip clip;
    clip.text = text;
    return clip;
}

} // namespace

class ClipRunsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Thousands of changes of every kind, past the points where the runs left behind by taken
    // clips are swept away: the index never loses a clip that holds the query.
    void neverLosesAClipThroughEveryChange()
    {
        const QStringList words{"invoice", "Straße", "straße", "deadline", "TAX",
                                "tax id",  "σοφία",  "😀 ok",   "42"};
        std::mt19937 random(7);
        const auto draw = [&] {
            QString text = QString::number(random() % 1000);
            for (int i = 0, n = 1 + int(random() % 12); i < n; ++i)
                text += QLatin1Char(' ') + words.at(int(random() % words.size()));
            return text;
        };
        Mirror mirror;
        const auto queries = [&] {
            QStringList all{"tax", "TAX I", "strasse", "STRASSE 4", "σοφ", "😀 o", "nowhere", "in", "4"};
            for (int i = 0; i < 6 && !mirror.clips.isEmpty(); ++i) {
                const QString& text = mirror.clips.at(qsizetype(random() % mirror.clips.size())).text;
                all.append(
                    text.mid(qsizetype(random() % text.size()), 3 + qsizetype(random() % 8)).toUpper());
            }
            return all;
        };
        for (int round = 0; round < 12000; ++round) {
            const int change = int(random() % 100);
            const qsizetype size = mirror.clips.size();
            if (change < 60 || size < 20) {
                mirror.prepend(textClip(draw()));
            } else if (change < 85) {
                const qsizetype at = qsizetype(random() % size);
                mirror.takeAt(at, at < size / 2);
            } else if (change < 98) {
                mirror.rename(qsizetype(random() % size), draw());
            } else {
                QList<bool> kept(size);
                for (qsizetype i = 0; i < size; ++i)
                    kept[i] = random() % 8 != 0;
                mirror.keep(kept);
            }
            if (round == 6000)
                mirror.makeAnew(); // as at the first search after a start
            if (round % 50 != 0)
                continue;
            for (const QString& query : queries()) {
                const qsizetype from = mirror.clips.isEmpty() ? 0 : qsizetype(random() % mirror.clips.size());
                for (const qsizetype start : {qsizetype(0), from}) {
                    const QString fault = mirror.check(query, start);
                    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("round %1, \"%2\" from %3: %4")
                                                             .arg(round)
                                                             .arg(query)
                                                             .arg(start)
                                                             .arg(fault)));
                }
            }
        }
    }

    // A search for a text few clips hold looks at those clips, not at every clip; it stops
    // where the filter says it has enough, and goes on from there.
    void looksOnlyAtTheHoldersAndStopsWhereAsked()
    {
        Mirror mirror;
        for (int i = 0; i < 5000; ++i)
            mirror.prepend(textClip(QStringLiteral("meeting notes %1").arg(i)));
        const auto looked = mirror.walked(QStringLiteral("NOTES 4321"), 0);
        QVERIFY(looked);
        QVERIFY2(looked->size() < 20, qPrintable(QString::number(looked->size())));
        QVERIFY(looked->contains(4999 - 4321));

        QList<qsizetype> first;
        const auto next =
            mirror.runs.walk(ClipSignature::ofQuery(QStringLiteral("notes 49")), 0, [&](qsizetype at) {
                first.append(at);
                return first.size() < 3;
            });
        QCOMPARE(first, QList<qsizetype>({0, 1, 2})); // "… 4999", "… 4998", "… 4997"
        QCOMPARE(next, std::optional<qsizetype>(3));
        QCOMPARE(mirror.walked(QStringLiteral("zebra"), 0), std::optional(QList<qsizetype>()));
        QCOMPARE(mirror.walked(QStringLiteral("no"), 0), std::nullopt); // too short to narrow
        QCOMPARE(mirror.walked(QStringLiteral("notes"), 5000), std::optional(QList<qsizetype>()));
    }
};

KESTRUM_TEST_MAIN(ClipRunsTest)
#include "tst_clipruns.moc"
