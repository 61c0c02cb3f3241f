#pragma once

#include "clipboard/Clip.h"
#include "clipboard/ClipRuns.h"
#include "clipboard/ClipSignature.h"

#include <QList>

#include <array>

// The clipboard store's signatures, one per clip beside its list, index for index. Each word of
// the signatures is kept in a column of its own, so that a search that rules out most clips
// by one word reads that column alone, eight bytes a clip; a search for a text that few clips
// hold reads only the clips that hold its rarest run (ClipRuns). Made at the first search
// rather than at launch (ten thousand saved clips take sixteen milliseconds); until then
// every change passes them by.
class ClipSignatures
{
public:
    bool made() const { return m_made; }
    void make(const QList<Clip>& clips);
    qsizetype size() const { return m_long.size(); }
    ClipSignature at(qsizetype index) const;

    // False only when the clip at `index` cannot hold the query.
    bool mayHold(qsizetype index, const ClipSignature::Query& query) const
    {
        for (const quint8 word : query.words()) {
            const quint64 needed = query.bits(word);
            if ((m_words[word].at(index) & needed) != needed)
                return false;
        }
        return query.inTable(m_long.at(index));
    }

    const ClipRuns& runs() const { return m_runs; }

    // The same changes as the clip list's.
    void prepend(const Clip& clip);
    // The signature at `index` is taken out; the ones above it move down (`fromTheTop`) or the
    // ones below move up, as in the clip list.
    void takeAt(qsizetype index, bool fromTheTop);
    void update(qsizetype index, const Clip& clip);
    // Keeps the signatures whose clips are kept, in order.
    void keep(const QList<bool>& kept);

private:
    // Runs `change` on each column.
    template <typename Change> void eachColumn(Change change);

    std::array<QList<quint64>, ClipSignature::kWords> m_words;
    QList<QList<quint64>> m_long; // long texts' own tables
    ClipRuns m_runs;
    bool m_made = false;
};
