#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

struct Clip;

// What the clipboard tab's search can rule out without reading a clip: which characters a
// clip's text and name hold, and which runs of three neighbours, case-folded as the search
// folds them; each character has one of 64 bits, each run one of 1,024 by its hash. A long
// text holds too many runs for those, so its runs also go into a larger table of its own (a
// Bloom filter as large as the text needs). A query can only be found in a clip whose
// signature has every bit of the query's; one that has them all may hold it, and
// Clip::matches decides. So the signature only narrows the clips to read, it never decides a
// match. The clipboard store keeps one per clip (ClipSignatures).
class ClipSignature
{
public:
    static constexpr size_t kWords = 17; // 64 character bits, then 1,024 run bits

    // What a clip must have to hold a query.
    class Query
    {
    public:
        // Something narrows it: not an empty query, nor one holding half a surrogate pair,
        // which the search compares its own way.
        bool narrows() const { return m_narrows; }
        // The words of the signature it needs bits of, those with the most first: the ones
        // most clips fail.
        const QList<quint8>& words() const { return m_words; }
        quint64 bits(size_t word) const { return m_bits[word]; }
        // Whether a long text's table holds every run of the query.
        bool inTable(const QList<quint64>& table) const;
        // The hashes of its runs of three, as ClipSignature::of hands a clip's out.
        const QList<quint32>& runs() const { return m_runs; }

    private:
        friend class ClipSignature;
        std::array<quint64, kWords> m_bits{};
        QList<quint8> m_words;
        QList<quint32> m_runs; // the hashes of its runs, for a long text's table
        bool m_narrows = false;
    };

    ClipSignature() = default;

    // With `runs`, the hash of every run of three the clip holds is appended to it too (some
    // more than once).
    static ClipSignature of(const Clip& clip, QList<quint32>* runs = nullptr);
    static Query ofQuery(const QString& query);

    // False only when the clip cannot hold the query.
    bool mayHold(const Query& query) const;

    quint64 word(size_t index) const { return m_bits[index]; }
    // A long text's own table; empty for a short text.
    const QList<quint64>& table() const { return m_long; }
    // The signature made of these parts.
    static ClipSignature from(const std::array<quint64, kWords>& words, QList<quint64> table);

    bool operator==(const ClipSignature& other) const = default;

private:
    void add(const QString& text, QList<quint32>* runs);

    std::array<quint64, kWords> m_bits{};
    QList<quint64> m_long;
};

Q_DECLARE_TYPEINFO(ClipSignature, Q_RELOCATABLE_TYPE);
