#include "clipboard/ClipSignature.h"

#include "clipboard/Clip.h"

#include <QtAlgorithms>

#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Texts longer than this keep their runs in a table of their own too.
constexpr qsizetype kLongText = 256;
constexpr qsizetype kLongBitsMin = 4096;
constexpr qsizetype kLongBitsMax = 65536;

// Bits 0 to 63 stand for single characters: each letter and digit has its own, the others
// share the rest.
int characterBit(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return int(c - U'a');
    if (c >= U'0' && c <= U'9')
        return 26 + int(c - U'0');
    return 36 + int(mix(c) % 28);
}

// As QChar::toCaseFolded, without a call for the characters most text is made of.
char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    return QChar::toCaseFolded(c);
}

// The bit of each folded ASCII character, looked up rather than worked out.
struct AsciiBits
{
    quint8 bit[0x80];
    AsciiBits()
    {
        for (char32_t c = 0; c < 0x80; ++c)
            bit[c] = quint8(characterBit(c));
    }
};

int bitOf(char32_t c)
{
    static const AsciiBits ascii;
    return c < 0x80 ? ascii.bit[c] : characterBit(c);
}

// The hash of a run of three (three products side by side, which the processor works out at
// once); its top 10 bits choose one of the 1,024 run bits, the 16 below them a bit of a long
// text's table.
quint32 run(char32_t first, char32_t second, char32_t third)
{
    return first * 0x9E3779B1U + second * 0x85EBCA77U + third * 0xC2B2AE3DU;
}

int runBit(quint32 hash)
{
    return 64 + int(hash >> 22);
}

quint32 tableBit(quint32 hash, quint32 mask)
{
    return (hash >> 6) & mask;
}

// Calls `each` with every character of `text` as the case-insensitive search compares them:
// a surrogate pair as one character, each case-folded; `half` says that a surrogate stands
// alone.
template <typename Each> void forEachFolded(const QString& text, Each each)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = units[i];
        bool half = false;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
        else if (QChar::isSurrogate(c))
            half = true;
        each(folded(c), half);
    }
}

} // namespace

ClipSignature ClipSignature::of(const Clip& clip, QList<quint32>* runs)
{
    ClipSignature signature;
    const qsizetype length = clip.text.size() + (clip.name ? clip.name->size() : 0);
    if (length > kLongText) {
        qsizetype bits = kLongBitsMin;
        while (bits < length * 4 && bits < kLongBitsMax)
            bits *= 2;
        signature.m_long.resize(bits / 64);
    }
    // Separately: no run goes from the text into the name.
    signature.add(clip.text, runs);
    if (clip.name)
        signature.add(*clip.name, runs);
    return signature;
}

void ClipSignature::add(const QString& text, QList<quint32>* runs)
{
    quint64* const bits = m_bits.data();
    quint64* const table = m_long.isEmpty() ? nullptr : m_long.data();
    const quint32 tableMask = quint32(m_long.size() * 64 - 1);
    const auto set = [bits, table, tableMask, runs](quint32 hash) {
        if (runs)
            runs->append(hash);
        const int bit = runBit(hash);
        bits[bit / 64] |= quint64(1) << (bit % 64);
        if (table) {
            const quint32 at = tableBit(hash, tableMask);
            table[at / 64] |= quint64(1) << (at % 64);
        }
    };
    // The forms a character may be compared as: half a surrogate pair as itself or as the
    // replacement character; both count.
    struct Forms
    {
        char32_t c[2] = {};
        int count = 0;
    };
    Forms before; // the two characters before this one
    Forms last;
    forEachFolded(text, [&](char32_t c, bool half) {
        if (!half && last.count < 2 && before.count < 2) {
            // The usual case, one form each.
            bits[0] |= quint64(1) << bitOf(c);
            if (before.count > 0)
                set(run(before.c[0], last.c[0], c));
            before = last;
            last = Forms{{c, kReplacement}, 1};
            return;
        }
        const Forms now{{c, kReplacement}, half ? 2 : 1};
        for (int i = 0; i < now.count; ++i) {
            bits[0] |= quint64(1) << characterBit(now.c[i]);
            for (int j = 0; j < last.count; ++j) {
                for (int k = 0; k < before.count; ++k)
                    set(run(before.c[k], last.c[j], now.c[i]));
            }
        }
        before = last;
        last = now;
    });
}

ClipSignature::Query ClipSignature::ofQuery(const QString& query)
{
    Query signature;
    bool half = false;
    char32_t previous[2] = {};
    int seen = 0;
    forEachFolded(query, [&](char32_t c, bool alone) {
        half = half || alone;
        signature.m_bits[0] |= quint64(1) << bitOf(c);
        if (seen >= 2) {
            const quint32 hash = run(previous[0], previous[1], c);
            const int bit = runBit(hash);
            signature.m_bits[size_t(bit / 64)] |= quint64(1) << (bit % 64);
            signature.m_runs.append(hash);
        }
        previous[0] = previous[1];
        previous[1] = c;
        ++seen;
    });
    signature.m_narrows = seen > 0 && !half;
    if (!signature.m_narrows)
        return signature;
    for (size_t word = 0; word < kWords; ++word) {
        if (signature.m_bits[word])
            signature.m_words.append(quint8(word));
    }
    std::stable_sort(signature.m_words.begin(), signature.m_words.end(), [&signature](quint8 a, quint8 b) {
        return qPopulationCount(signature.m_bits[a]) > qPopulationCount(signature.m_bits[b]);
    });
    return signature;
}

bool ClipSignature::Query::inTable(const QList<quint64>& table) const
{
    if (table.isEmpty())
        return true;
    const quint32 mask = quint32(table.size() * 64 - 1);
    for (const quint32 hash : m_runs) {
        const quint32 at = tableBit(hash, mask);
        if (!(table.at(at / 64) >> (at % 64) & 1))
            return false;
    }
    return true;
}

bool ClipSignature::mayHold(const Query& query) const
{
    if (!query.narrows())
        return true;
    for (const quint8 word : query.words()) {
        if ((m_bits[word] & query.bits(word)) != query.bits(word))
            return false;
    }
    return query.inTable(m_long);
}

ClipSignature ClipSignature::from(const std::array<quint64, kWords>& words, QList<quint64> table)
{
    ClipSignature signature;
    signature.m_bits = words;
    signature.m_long = std::move(table);
    return signature;
}
