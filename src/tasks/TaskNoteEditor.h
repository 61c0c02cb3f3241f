#pragma once

#include <QPlainTextEdit>

// The note editor of an open task row: plain, mute text that grows from one line to four as
// the user writes, and scrolls beyond that.
class TaskNoteEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 4;

    explicit TaskNoteEditor(QWidget* parent = nullptr);

    // The height it wants for its text now (at least 26 points).
    int preferredHeight() const;
    int visibleLines() const;

Q_SIGNALS:
    void preferredHeightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure();

    int m_preferred = 0;
};
