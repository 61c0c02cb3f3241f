#include "clipboard/ClipSignatures.h"

#include "clipboard/TakeFrom.h"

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
        column.reserve(clips.size());
    });
    for (const Clip& clip : clips) {
        const ClipSignature signature = ClipSignature::of(clip);
        for (size_t word = 0; word < ClipSignature::kWords; ++word)
            m_words[word].append(signature.word(word));
        m_long.append(signature.table());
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
    if (m_made)
        prepend(ClipSignature::of(clip));
}

void ClipSignatures::prepend(const ClipSignature& signature)
{
    if (!m_made)
        return;
    for (size_t word = 0; word < ClipSignature::kWords; ++word)
        m_words[word].prepend(signature.word(word));
    m_long.prepend(signature.table());
}

ClipSignature ClipSignatures::takeAt(qsizetype index, bool fromTheTop)
{
    if (!m_made)
        return {};
    std::array<quint64, ClipSignature::kWords> words{};
    for (size_t word = 0; word < ClipSignature::kWords; ++word)
        words[word] = takeFrom(m_words[word], index, fromTheTop);
    return ClipSignature::from(words, takeFrom(m_long, index, fromTheTop));
}

void ClipSignatures::update(qsizetype index, const Clip& clip)
{
    if (!m_made)
        return;
    const ClipSignature signature = ClipSignature::of(clip);
    for (size_t word = 0; word < ClipSignature::kWords; ++word)
        m_words[word][index] = signature.word(word);
    m_long[index] = signature.table();
}

void ClipSignatures::keep(const QList<bool>& kept)
{
    if (!m_made)
        return;
    eachColumn([&kept](auto& column) {
        qsizetype to = 0;
        for (qsizetype i = 0; i < column.size(); ++i) {
            if (kept.at(i))
                column[to++] = std::move(column[i]);
        }
        column.resize(to);
    });
}
