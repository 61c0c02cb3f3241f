#include "ui/EditorText.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace EditorText {

QString of(const QPlainTextEdit& editor)
{
    // Only the separator between paragraphs is the editor's own; it stands for a line break.
    QString text = editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void load(QPlainTextEdit& editor, const QString& text)
{
    const QSignalBlocker blocker(editor);
    editor.setPlainText(text);
    // The blocked signal is the one views listen to; the editor's own layout still follows.
    editor.document()->setModified(false);
}

} // namespace EditorText
