#pragma once

#include "clipboard/ClipSignature.h"

#include <QList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

// Which clips hold each run of three characters (by its hash, folded as the search folds):
// a search for a text that few clips hold reads those clips, however long the history. Each
// clip has a serial number, larger the nearer the top of the list, and each run's holders are
// kept in order of it, so that they are walked down the list as the tab's filter walks it.
// A clip taken out leaves its serial behind in the runs it held: it is passed over, and the
// lists are swept once as many are left behind as are in use.
class ClipRuns
{
public:
    // For `count` clips; `set` then gives each its runs, from the bottom of the list up.
    void reset(qsizetype count);
    void set(qsizetype index, const QList<quint32>& runs);

    // The same changes as the clip list's.
    void prepend(const QList<quint32>& runs);
    void takeAt(qsizetype index, bool fromTheTop);
    // A clip that changed in place holds these runs too (what it held before it may no longer
    // hold, which only costs a look at it).
    void add(qsizetype index, const QList<quint32>& runs);
    void keep(const QList<bool>& kept);

    qsizetype size() const { return m_serials.size(); }

    // Calls `look` with the position of each clip, from `from` on down the list, that holds the
    // query's rarest runs, until it returns false; gives back the position to go on from (one
    // past the last one looked at when it stopped, else the end). Nothing for a query the runs
    // cannot narrow: one shorter than three characters.
    template <typename Look>
    std::optional<qsizetype> walk(const ClipSignature::Query& query, qsizetype from, Look look) const
    {
        if (!query.narrows() || query.runs().isEmpty())
            return std::nullopt;
        if (from >= size())
            return size();
        const Rarest rarest = rarestOf(query);
        const std::vector<quint32>& first = *rarest.holders[0];
        // Nearer the top is a larger serial: from the one at `from` downwards.
        auto it = std::upper_bound(first.begin(), first.end(), m_serials.at(from));
        while (it != first.begin()) {
            const quint32 serial = *--it;
            if (!rarest.allHold(serial))
                continue;
            const qsizetype at = positionOf(serial);
            if (at >= 0 && !look(at))
                return at + 1;
        }
        return size();
    }

private:
    // The holders of a query's rarest runs, the fewest first: the first is walked, the others
    // are asked.
    struct Rarest
    {
        static constexpr size_t kAsked = 4;
        std::array<const std::vector<quint32>*, kAsked> holders{};
        size_t count = 0;
        bool allHold(quint32 serial) const
        {
            for (size_t i = 1; i < count; ++i) {
                if (!std::binary_search(holders[i]->begin(), holders[i]->end(), serial))
                    return false;
            }
            return true;
        }
    };
    Rarest rarestOf(const ClipSignature::Query& query) const;

    static constexpr int kBucketBits = 16;
    static size_t bucket(quint32 run) { return run >> (32 - kBucketBits); }
    // The clip with this serial, the newest, in the holders of each of its runs once.
    qsizetype enter(quint32 serial, const QList<quint32>& runs);
    // Where the clip with this serial is, or -1 when it was taken out.
    qsizetype positionOf(quint32 serial) const;
    void leave(qsizetype index);
    void sweepWhenDue();

    std::vector<std::vector<quint32>> m_holders; // by bucket, serials in rising order
    QList<quint32> m_serials;                    // beside the clips: falling down the list
    QList<quint32> m_entered;                    // beside the clips: in how many holders each is
    std::vector<bool> m_gone;                    // by serial
    quint32 m_nextSerial = 0;
    qsizetype m_inUse = 0;
    qsizetype m_leftBehind = 0;
};
