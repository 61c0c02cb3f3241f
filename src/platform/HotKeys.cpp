/*
 * Binds named shortcuts to key combinations read from the settings and runs their handlers when a
 * combination is released. take() reads the combination and grabs it, give() lets it go, and the
 * other methods are built from these two. Since take() overwrites the stored combination that
 * give() needs for ungrabbing, an entry must be given up before it is taken again.
 */
#include "platform/HotKeys.h"

#include <QKeySequence>
#include <QSettings>
#include <QStringList>
#include <QtDebug>

HotKeys::~HotKeys() = default;

QString HotKeys::settingsKey(const ShortcutName& name)
{
    return QStringLiteral("shortcuts/") + name.stored;
}

std::optional<QKeyCombination> HotKeys::combination(const ShortcutName& name)
{
    const QVariant stored = QSettings().value(settingsKey(name));
    // A missing setting means the default, while a stored blank one means the user wants no
    // shortcut at all.
    if (!stored.isValid())
        return name.defaultCombination;
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Exactly one combination is accepted: "Ctrl+K, Ctrl+C" parses as two and falls back to the
    // default.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        qWarning().noquote() << QStringLiteral(
                                    "Kestrum: the shortcut %1 is stored as \"%2\", which is no key "
                                    "combination; using %3")
                                    .arg(name.stored, text, HotKeys::text(name.defaultCombination));
        return name.defaultCombination;
    }
    return sequence[0];
}

QString HotKeys::text(QKeyCombination combination)
{
    // Only the bare key goes through Qt, so the modifiers get this desktop's names and order:
    // Meta+Ctrl+K reads "Ctrl+Super+K".
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    const QString modifiers = modifiersText(combination.keyboardModifiers());
    return modifiers.isEmpty() ? key : modifiers + QLatin1Char('+') + key;
}

QString HotKeys::modifiersText(Qt::KeyboardModifiers modifiers)
{
    // Qt writes Meta first and calls it Meta; this desktop's name for it is Super, after Alt.
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts.append(QStringLiteral("Ctrl"));
    if (modifiers & Qt::AltModifier)
        parts.append(QStringLiteral("Alt"));
    if (modifiers & Qt::ShiftModifier)
        parts.append(QStringLiteral("Shift"));
    if (modifiers & Qt::MetaModifier)
        parts.append(QStringLiteral("Super"));
    return parts.join(QLatin1Char('+'));
}

void HotKeys::onKeyUp(const ShortcutName& name, std::function<void()> handler)
{
    // Registering a stored name again replaces its handler, so a name has one entry at most.
    for (Entry& entry : m_entries) {
        if (entry.name.stored == name.stored) {
            give(entry);
            entry.name = name;
            entry.handler = std::move(handler);
            take(entry);
            return;
        }
    }
    Entry entry;
    entry.name = name;
    entry.handler = std::move(handler);
    m_entries.push_back(std::move(entry));
    take(m_entries.back());
}

void HotKeys::reload()
{
    // Everything is given up before anything is taken. If two shortcuts swap combinations, neither
    // then runs into the other's old grab.
    for (Entry& entry : m_entries)
        give(entry);
    for (Entry& entry : m_entries)
        take(entry);
}

void HotKeys::suspend()
{
    // Suspensions nest: only the first one releases the grabs, and after two calls it takes two
    // resume() calls to get them back.
    if (m_suspended++ > 0)
        return;
    for (Entry& entry : m_entries)
        give(entry);
}

void HotKeys::resume()
{
    // A resume() without a matching suspend() is ignored, so the count cannot drop below zero.
    if (m_suspended == 0 || --m_suspended > 0)
        return;
    for (Entry& entry : m_entries)
        take(entry);
}

void HotKeys::regrabAll()
{
    reload();
}

void HotKeys::releaseAll()
{
    // Does not touch the suspend count, so a later reload() takes the grabs again unless
    // suspended.
    for (Entry& entry : m_entries)
        give(entry);
}

HotKeys::Availability HotKeys::availability(const QString& stored) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name.stored == stored)
            return entry.availability;
    }
    // A name that was never registered reads the same as one without a combination.
    return Availability::removed;
}

void HotKeys::released(QKeyCombination combination)
{
    // Handlers may register again; call copies.
    std::vector<std::function<void()>> handlers;
    // Entries can share a combination, and then each one's handler runs. The copies matter because
    // onKeyUp() called from a handler can reallocate m_entries.
    for (const Entry& entry : m_entries) {
        if (entry.held && entry.combination == combination && entry.handler)
            handlers.push_back(entry.handler);
    }
    for (const auto& handler : handlers)
        handler();
}

void HotKeys::take(Entry& entry)
{
    const Availability before = entry.availability;
    const std::optional<QKeyCombination> had = entry.combination;
    entry.combination = combination(entry.name);
    // The combination is already up to date here, but availability keeps its last value and
    // nothing is grabbed.
    if (m_suspended > 0)
        return; // taken at resume()
    entry.availability = entry.combination ? grab(*entry.combination) : Availability::removed;
    // From here on held is what released() and give() go by, and it implies that the combination
    // is set.
    entry.held = entry.availability == Availability::active;
    // Said once per combination, not again each time the grabs are taken anew.
    if (entry.availability != before || entry.combination != had) {
        if (entry.availability == Availability::heldElsewhere)
            qWarning().noquote() << QStringLiteral(
                                        "Kestrum: the shortcut %1 (%2) is unavailable: another program holds it")
                                        .arg(text(*entry.combination), entry.name.stored);
        else if (entry.availability == Availability::noKey)
            qWarning().noquote()
                << QStringLiteral("Kestrum: the shortcut %1 (%2) is unavailable: no key of this keyboard makes it")
                       .arg(text(*entry.combination), entry.name.stored);
    }
    // Emitted last, when the entry is fully updated, so a listener that calls availability() gets
    // the new value.
    if (entry.availability != before)
        Q_EMIT availabilityChanged(entry.name.stored);
}

void HotKeys::give(Entry& entry)
{
    if (!entry.held)
        return;
    // Cleared before the search below, or the entry would find itself and the combination would
    // never be ungrabbed.
    entry.held = false;
    // Another entry may share the combination; keep the grab while one still uses it.
    bool shared = false;
    for (const Entry& other : m_entries)
        shared = shared || (other.held && other.combination == entry.combination);
    if (!shared)
        ungrab(*entry.combination);
}
