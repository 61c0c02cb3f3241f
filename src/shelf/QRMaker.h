#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Turns a text into a QR code: a picture whose modules are sharp squares of a whole number of
// pixels with a white border of four modules, and a PNG file of it.
namespace QRMaker {

// At most `points` pixels for the code itself, the border on top: each side is (modules + 8)
// times the floor of points / modules. Null for an empty text, one too long for a code, or a
// code larger than `points`.
QImage image(const QString& text, double points);

// "QR " + up to four words of the text + ".png", or "QR code.png" when it has no words.
QString fileName(const QString& text);
// The word part of fileName(): schemes dropped, split at everything but letters, marks and
// numbers, the first four pieces joined by "-"; "code" when none is left.
QString words(const QString& text);

// Writes the 1024-point code as a new PNG file in `folder`, numbered " 2", " 3"... when the
// name is taken; never replaces a file. The path written, or none.
std::optional<QString> file(const QString& text, const QString& folder);

// The one file of a dragged code, in an owner-only folder of our own: replaced (never written
// through) at every drag. The path, or none.
std::optional<QString> dragFile(const QString& text);
// That folder: "kestrum" in the user's runtime folder (made 0700, and refused when it is not
// ours or not a folder), else a fresh private folder in the temporary folder.
QString dragFolder();

} // namespace QRMaker
