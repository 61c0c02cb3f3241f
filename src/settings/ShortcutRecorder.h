#pragma once

#include "platform/HotKeys.h"

#include <QKeySequenceEdit>

#include <optional>

class QLineEdit;

// Shows the combination kept under a shortcut's name and records a new one: the first
// combination typed while it has the keyboard, which goes to the settings at once and is taken
// again by the registry. While it has the keyboard the registry's grabs are given back, or the
// keys would never reach it. A key without Ctrl, Alt or Super (F-keys aside) is refused: taken
// globally, it would be taken from every other program. Escape gives up, Backspace or the
// clear button removes the shortcut.
class ShortcutRecorder : public QKeySequenceEdit
{
    Q_OBJECT

public:
    ShortcutRecorder(HotKeys& keys, ShortcutName name, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    const ShortcutName& name() const { return m_name; }
    // What it shows: "Ctrl+Alt+V", "Alt+Super+4"; empty for a removed shortcut.
    QString text() const;
    static bool acceptable(QKeyCombination combination);

Q_SIGNALS:
    // The user typed a combination that cannot be a global shortcut.
    void refused(QKeyCombination combination);
    // A new combination, or none, was stored.
    void recorded();
    // The recorder let go of the keyboard.
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void store(std::optional<QKeyCombination> combination);
    void showStored();
    void holdKeys(bool hold);
    void lineChanged();
    void display(const QString& text);

    HotKeys& m_keys;
    ShortcutName m_name;
    QLineEdit* m_line = nullptr;
    bool m_quiet = false; // the program changes what it shows
    bool m_holding = false;
};
