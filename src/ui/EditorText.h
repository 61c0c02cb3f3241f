#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a plain-text editor exactly as typed. The editor's own plain text turns
// non-breaking spaces into spaces and line separators into line breaks, which would rewrite
// a note's characters that the user never touched.
namespace EditorText {

QString of(const QPlainTextEdit& editor);
// Replaces the editor's text without counting as a user's edit: nothing listening to
// textChanged hears it.
void load(QPlainTextEdit& editor, const QString& text);

} // namespace EditorText
