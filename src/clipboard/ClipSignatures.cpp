/*
 * Holds the signatures split into one column per word, plus the long texts' tables and the run
 * index. Every change to the clip list must be repeated here in the same order, because position
 * alone ties a signature to its clip. Until make has run, the changes return at once, and make
 * then reads the whole list as it stands.
 */
#include "clipboard/ClipSignatures.h"

#include "clipboard/TakeFrom.h"

// The long tables have another element type than the words, so `change` must accept both.
template <typename Change> void ClipSignatures::eachColumn(Change change)
{
    for (QList<quint64>& column : m_words)
        change(column);
    change(m_long);
}

void ClipSignatures::make(const QList<Clip>& clips)
{
    eachColumn([&clips](auto& column) {
        column.clear();
        column.resize(clips.size());
    });
    // Sizes the run index before the loop, since set writes by index into lists that must already
    // be that long.
    m_runs.reset(clips.size());
    QList<quint32> runs;
    // From the bottom up, as the runs' serials rise.
    for (qsizetype i = clips.size() - 1; i >= 0; --i) {
        // ClipSignature::of appends, so without this a clip would also be entered under the runs
        // of the clips below it.
        runs.clear();
        const ClipSignature signature = ClipSignature::of(clips.at(i), &runs);
        for (size_t word = 0; word < ClipSignature::kWords; ++word)
            m_words[word][i] = signature.word(word);
        m_long[i] = signature.table();
        m_runs.set(i, runs);
    }
    m_made = true;
}

ClipSignature ClipSignatures::at(qsizetype index) const
{
    std::array<quint64, ClipSignature::kWords> words{};
    for (size_t word = 0; word < ClipSignature::kWords; ++word)
        words[word] = m_words[word].at(index);
    return ClipSignature::from(words, m_long.at(index));
}

void ClipSignatures::prepend(const Clip& clip)
{
    if (!m_made)
        return;
    QList<quint32> runs;
    const ClipSignature signature = ClipSignature::of(clip, &runs);
    for (size_t word = 0; word < ClipSignature::kWords; ++word)
        m_words[word].prepend(signature.word(word));
    m_long.prepend(signature.table());
    m_runs.prepend(runs);
}

void ClipSignatures::takeAt(qsizetype index, bool fromTheTop)
{
    if (!m_made)
        return;
    eachColumn([index, fromTheTop](auto& column) { takeFrom(column, index, fromTheTop); });
    m_runs.takeAt(index, fromTheTop);
}

void ClipSignatures::update(qsizetype index, const Clip& clip)
{
    if (!m_made)
        return;
    QList<quint32> runs;
    const ClipSignature signature = ClipSignature::of(clip, &runs);
    for (size_t word = 0; word < ClipSignature::kWords; ++word)
        m_words[word][index] = signature.word(word);
    m_long[index] = signature.table();
    // The words and table above are replaced outright, while the run index only gains entries;
    // runs the clip has lost still lead to it.
    m_runs.add(index, runs);
}

void ClipSignatures::keep(const QList<bool>& kept)
{
    if (!m_made)
        return;
    eachColumn([&kept](auto& column) {
        qsizetype to = 0;
        for (qsizetype i = 0; i < column.size(); ++i) {
            // Kept entries close up in place: with kept {true, false, true}, entry 2 moves to 1
            // and the column shrinks to 2.
            if (kept.at(i))
                column[to++] = std::move(column[i]);
        }
        column.resize(to);
    });
    m_runs.keep(kept);
}
