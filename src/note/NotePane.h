#pragma once

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <memory>

class ChipButton;
class Clock;
class ClockTimer;
class NotchModel;
class NoteStore;
class Pasteboard;
class QLabel;
class QPlainTextEdit;

// The note tab: "Note", when it was last edited and a copy chip, over the editor of the one
// scratch note. What is typed goes straight to the note store, which saves it on its own.
// Opened by the note shortcut, the editor takes the keyboard.
class NotePane : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCopiedFor{1400};
    static constexpr int kEditorHeight = 158;

    NotePane(NoteStore& note, NotchModel& model, Pasteboard& pasteboard, Clock& clock, QWidget* parent = nullptr);
    ~NotePane() override;

    // "Edited just now", "Edited 5m ago"; empty when nothing is known.
    static QString editedText(const QDateTime& edited, const QDateTime& now);

    QPlainTextEdit* editor() const { return m_editor; }
    QLabel* editedLabel() const { return m_edited; }
    ChipButton* copyChip() const { return m_copy; }
    bool copied() const { return m_copied; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeFocus();
    void copy();
    void endCopied();
    void fromEditor();
    void fromStore();
    void refresh();

    NoteStore& m_note;
    NotchModel& m_model;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    QLabel* m_edited;
    ChipButton* m_copy;
    QPlainTextEdit* m_editor;
    bool m_copied = false;
    std::unique_ptr<ClockTimer> m_copiedTimer;
};
