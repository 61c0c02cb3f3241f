#pragma once

#include <QString>

// Texts measured in user-perceived characters (grapheme clusters), not UTF-16 units: an
// emoji with its modifiers or a letter with its accents counts once.
namespace Characters {

// The number of characters, counted no further than `limit` + 1.
qsizetype count(const QString& text, qsizetype limit);
// The first `n` characters.
QString left(const QString& text, qsizetype n);

} // namespace Characters
