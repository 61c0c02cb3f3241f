#include "clipboard/Characters.h"

#include <QTextBoundaryFinder>

namespace {

// The UTF-16 position after the first `n` characters, and how many there were.
std::pair<qsizetype, qsizetype> advance(const QString& text, qsizetype n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    qsizetype counted = 0;
    while (counted < n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next == position)
            break;
        position = next;
        ++counted;
    }
    return {position, counted};
}

} // namespace

namespace Characters {

qsizetype count(const QString& text, qsizetype limit)
{
    // A character is at least one UTF-16 unit.
    if (text.size() <= limit)
        return advance(text, text.size()).second;
    return advance(text, limit + 1).second;
}

QString left(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    return text.left(advance(text, n).first);
}

} // namespace Characters
