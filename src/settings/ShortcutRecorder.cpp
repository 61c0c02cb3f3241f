#include "settings/ShortcutRecorder.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

// The modifier a modifier key makes. X reports a key's event with the modifiers as they were
// before it, so a press lacks its own and a release still has it.
Qt::KeyboardModifiers modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

QString heldText(Qt::KeyboardModifiers modifiers)
{
    const QString held = HotKeys::modifiersText(modifiers);
    return held.isEmpty() ? held : held + QLatin1Char('+');
}

constexpr Qt::KeyboardModifiers kCombining = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

ShortcutRecorder::ShortcutRecorder(HotKeys& keys, ShortcutName name, QWidget* parent)
    : QKeySequenceEdit(parent), m_keys(keys), m_name(std::move(name))
{
    setClearButtonEnabled(true);
    setFixedWidth(150);
    m_line = findChild<QLineEdit*>();
    if (m_line) {
        m_line->setAlignment(Qt::AlignCenter);
        connect(m_line, &QLineEdit::textChanged, this, &ShortcutRecorder::lineChanged);
    }
    showStored();
}

ShortcutRecorder::~ShortcutRecorder()
{
    holdKeys(false);
}

QString ShortcutRecorder::text() const
{
    return m_line ? m_line->text() : QString();
}

bool ShortcutRecorder::acceptable(QKeyCombination combination)
{
    const Qt::Key key = combination.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return true;
    return bool(combination.keyboardModifiers() & kCombining);
}

void ShortcutRecorder::showStored()
{
    const bool quiet = std::exchange(m_quiet, true);
    const std::optional<QKeyCombination> stored = HotKeys::combination(m_name);
    setKeySequence(stored ? QKeySequence(*stored) : QKeySequence());
    lineChanged();
    m_quiet = quiet;
}

void ShortcutRecorder::lineChanged()
{
    if (!m_line)
        return;
    // Only the clear button empties the line outside what the program shows.
    if (!m_quiet && m_line->text().isEmpty()) {
        store(std::nullopt);
        return;
    }
    // Qt writes Meta first and calls it Meta; this desktop calls it Super, after Alt.
    const QKeySequence sequence = keySequence();
    if (sequence.isEmpty() || !m_line->text().contains(QLatin1String("Meta")))
        return;
    display(HotKeys::text(sequence[0]));
}

void ShortcutRecorder::display(const QString& text)
{
    if (!m_line)
        return;
    // An empty line would read as the clear button's click.
    const bool quiet = std::exchange(m_quiet, true);
    m_line->setText(text);
    m_quiet = quiet;
}

void ShortcutRecorder::store(std::optional<QKeyCombination> combination)
{
    QSettings().setValue(HotKeys::settingsKey(m_name),
                         combination ? QKeySequence(*combination).toString(QKeySequence::PortableText)
                                     : QString());
    m_keys.reload();
    showStored();
    Q_EMIT recorded();
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const int key = event->key();
    if (isModifierKey(key)) {
        // What is held so far; the combination comes with its key.
        display(heldText(event->modifiers() | modifierOf(key)));
        return;
    }
    const Qt::KeyboardModifiers held = event->modifiers() & (kCombining | Qt::ShiftModifier);
    if (!held) {
        switch (key) {
        case Qt::Key_Escape:
            showStored();
            clearFocus();
            return;
        case Qt::Key_Tab:
            showStored();
            focusNextChild();
            return;
        case Qt::Key_Backtab:
            showStored();
            focusPreviousChild();
            return;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            store(std::nullopt);
            return;
        default:
            break;
        }
    }
    const bool quiet = std::exchange(m_quiet, true);
    QKeySequenceEdit::keyPressEvent(event);
    m_quiet = quiet;
    const QKeySequence sequence = keySequence();
    if (sequence.isEmpty())
        return;
    // Qt 6.4 records up to four combinations: the first is the shortcut.
    const QKeyCombination first = sequence[0];
    if (!acceptable(first)) {
        showStored();
        Q_EMIT refused(first);
        return;
    }
    store(first);
    clearFocus();
}

void ShortcutRecorder::keyReleaseEvent(QKeyEvent* event)
{
    // Letting go of the modifiers without a key: the stored combination shows again. Qt's own
    // release handling would end the recording after a second instead.
    event->accept();
    if (!isModifierKey(event->key()))
        return;
    const Qt::KeyboardModifiers held =
        event->modifiers() & (kCombining | Qt::ShiftModifier) & ~modifierOf(event->key());
    if (held)
        display(heldText(held));
    else
        showStored();
}

void ShortcutRecorder::focusInEvent(QFocusEvent* event)
{
    holdKeys(true);
    QKeySequenceEdit::focusInEvent(event);
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    QKeySequenceEdit::focusOutEvent(event);
    showStored();
    holdKeys(false);
    // The user went to another window: coming back must not start recording again unasked,
    // with every shortcut given back while the settings are in front.
    if (event->reason() == Qt::ActiveWindowFocusReason)
        clearFocus();
    Q_EMIT left();
}

void ShortcutRecorder::holdKeys(bool hold)
{
    if (hold == m_holding)
        return;
    m_holding = hold;
    if (hold)
        m_keys.suspend();
    else
        m_keys.resume();
}
