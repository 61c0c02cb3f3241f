#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A named global shortcut: the settings key its combination is kept under, and the combination
// it has until the user records another.
struct ShortcutName
{
    QString stored;
    QKeyCombination defaultCombination;
};

// System-wide shortcuts that work whichever application is in front. Each name has one handler,
// run on the main thread when its combination's key goes up, once per press. A combination that
// cannot be had (another program holds it) is reported and logged, never left silently dead.
// The combinations live in the settings under "shortcuts/<stored name>" as portable key text
// ("Ctrl+Alt+Space"); an empty text means the user removed the shortcut. Only the recorder of
// the settings window writes them.
class HotKeys : public QObject
{
    Q_OBJECT

public:
    enum class Availability
    {
        active,
        heldElsewhere, // another program grabbed the combination first
        noKey,         // the keyboard has no key for it
        noDisplay,     // no X server to grab on
        removed,       // the user removed the shortcut
    };

    using QObject::QObject;
    ~HotKeys() override;

    static QString settingsKey(const ShortcutName& name);
    // The recorded combination, else the default; none when the user removed it.
    static std::optional<QKeyCombination> combination(const ShortcutName& name);
    // "Ctrl+Alt+V", "Alt+Super+4": as the log, the menus and the settings window write it.
    static QString text(QKeyCombination combination);
    // The modifiers alone, the same way: "Ctrl+Alt", "Alt+Super"; empty for none.
    static QString modifiersText(Qt::KeyboardModifiers modifiers);

    // Registers the handler for `name` (replacing an earlier one) and takes its combination.
    void onKeyUp(const ShortcutName& name, std::function<void()> handler);
    // Takes the combinations again after the user recorded a new one.
    void reload();
    // Unknown names answer `removed`.
    Availability availability(const QString& stored) const;

    // Gives every combination back until the matching resume(), so that the keys reach the
    // focused window (the settings window's recorder) instead. Meanwhile reload() and
    // onKeyUp() only read the combinations; resume() takes them all again. Calls nest.
    void suspend();
    void resume();
    bool suspended() const { return m_suspended > 0; }

Q_SIGNALS:
    void availabilityChanged(const QString& stored);

protected:
    // The backend: take a combination system-wide, or give it back.
    virtual Availability grab(QKeyCombination combination) = 0;
    virtual void ungrab(QKeyCombination combination) = 0;
    // The backend saw the key of a taken combination go up, once for one press.
    void released(QKeyCombination combination);
    // Gives every combination back and takes them again (the keyboard's mapping changed).
    void regrabAll();
    // Called by a backend's destructor, while its grab functions still work.
    void releaseAll();

private:
    struct Entry
    {
        ShortcutName name;
        std::function<void()> handler;
        std::optional<QKeyCombination> combination;
        Availability availability = Availability::removed;
        bool held = false; // the backend holds the grab for this entry
    };
    void take(Entry& entry);
    void give(Entry& entry);

    std::vector<Entry> m_entries;
    int m_suspended = 0;
};
