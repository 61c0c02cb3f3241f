/*
 * Turns the wrapped text into a preferred height and announces each change of it, leaving the
 * resizing to whoever listens. Edits and new widths both end in measure(), which compares against
 * the height last stored in m_preferred.
 */
#include "tasks/TaskNoteEditor.h"

#include "tasks/TaskRow.h"
#include "ui/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMargin = 4;
} // namespace

TaskNoteEditor::TaskNoteEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(TaskRow::subtaskFont());
    setPlaceholderText(QStringLiteral("Add note"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(kMargin);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::mute());
    palette.setColor(QPalette::PlaceholderText, Theme::faint());
    palette.setColor(QPalette::Highlight, Theme::grey(0.3));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    setPalette(palette);
    // Taken after the font and margin are set, since both enter the height, and before connecting,
    // so the starting size is not announced as a change.
    m_preferred = preferredHeight();
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TaskNoteEditor::measure);
}

int TaskNoteEditor::visibleLines() const
{
    // Lines as wrapped at the editor's width; blocks past the fourth line need not be laid out.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines < kMaxLines; block = block.next()) {
        const QTextLayout* layout = block.layout();
        // A block without a layout yet reports no lines and counts as one.
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    // A single long block can overshoot the loop's limit: one wrapped to 7 lines is cut to 4 here.
    return std::clamp(lines, kMinLines, kMaxLines);
}

int TaskNoteEditor::preferredHeight() const
{
    const double line = QFontMetricsF(font()).lineSpacing();
    const double wanted = visibleLines() * line + 2 * kMargin;
    // With a line spacing of 17, two lines want 2 * 17 + 8 = 42, while one wants 25 and is raised
    // to 26.
    return std::max(int(TaskRow::kNoteMinHeight), int(std::ceil(wanted)));
}

void TaskNoteEditor::measure()
{
    const int wanted = preferredHeight();
    if (wanted == m_preferred)
        return;
    // Stored before the signal, so a listener that resizes the editor and comes back through
    // resizeEvent() finds the height unchanged and ends the round.
    m_preferred = wanted;
    Q_EMIT preferredHeightChanged();
}

void TaskNoteEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    measure(); // a new width wraps the lines anew
}
