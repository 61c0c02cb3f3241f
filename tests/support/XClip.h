#pragma once

#include <QByteArray>
#include <QString>

// Another program's side of the X clipboard, through xclip: a copy that xclip stays to serve
// until something else takes the clipboard, and what a paste gets.
namespace XClip {

// False when xclip could not be run or failed.
bool copy(const QByteArray& bytes, const QString& target = QString());
// Runs the event loop meanwhile, so that a copy of our own is answered.
QByteArray paste(const QString& target = QString());

} // namespace XClip
