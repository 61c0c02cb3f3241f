/*
 * Answers whether a copy made now should be left out of the history, from the pause switch, a
 * built-in set of password managers and the user's list of ignored apps. The workspace's
 * activation signal keeps the present and the previous app up to date, and blocksCopyNow() tests
 * them against both lists. The pause switch and the ignored ids are read from the settings once,
 * at construction, and written back on each change. Names and icons are not stored but looked up
 * from the ids.
 */
#include "clipboard/ClipboardPrivacy.h"

#include "core/StoredValue.h"

#include <QCollator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>

namespace {

// An app without an id counts as no app, so later tests need to look at one case only.
std::optional<QString> idOf(const std::optional<RunningApp>& app)
{
    if (!app || app->id.isEmpty())
        return std::nullopt;
    return app->id;
}

// Kestrum itself: its own process, or its id as the workspace reports it (its desktop file
// when it has one, else its window class).
bool isOwn(const RunningApp& app)
{
    const QString desktop = QGuiApplication::desktopFileName();
    return app.pid == QCoreApplication::applicationPid() ||
           RunningApp::sameId(app.id, desktop.isEmpty() ? QCoreApplication::applicationName() : desktop);
}

} // namespace

ClipboardPrivacy::ClipboardPrivacy(Workspace& workspace, Clock& clock, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_clock(clock)
{
    const QSettings settings;
    m_paused = StoredValue::boolean(settings, pausedKey, false);
    // Appended directly and not through add(), which would write the settings and signal for every
    // id read.
    for (const QString& id : StoredValue::stringList(settings, ignoredKey))
        m_ignored.append(resolve(id));
    // Activations are reported only from now on, so the app already in front has to be asked for.
    m_current = idOf(m_workspace.frontmost());
    connect(&m_workspace, &Workspace::activated, this, &ClipboardPrivacy::onActivated);
}

// Every id here must be in lower case: isIgnored() lowers the id it is given and looks it up as it
// is, so an entry with a capital would never match. The set is built on the first call and shared
// afterwards.
const QSet<QString>& ClipboardPrivacy::passwordManagers()
{
    static const QSet<QString> ids{
        // macOS
        QStringLiteral("com.1password.1password"),
        QStringLiteral("com.agilebits.onepassword7"),
        QStringLiteral("com.bitwarden.desktop"), // also Bitwarden's Flatpak
        QStringLiteral("com.apple.passwords"),
        QStringLiteral("com.apple.keychainaccess"),
        QStringLiteral("org.keepassxc.keepassxc"), // also KeePassXC's desktop file and Flatpak
        QStringLiteral("com.lastpass.lastpass"),
        QStringLiteral("com.dashlane.dashlane"),
        QStringLiteral("in.sinew.enpass-desktop"),
        QStringLiteral("me.proton.pass.electron"),
        // Linux: the same managers' desktop files, Flatpaks and window classes
        QStringLiteral("1password"),
        QStringLiteral("bitwarden"),
        QStringLiteral("keepassxc"),
        QStringLiteral("enpass"),
        QStringLiteral("proton-pass"),
        QStringLiteral("me.proton.pass"),
        // the desktops' own keyrings, where macOS has Passwords and Keychain Access
        QStringLiteral("org.gnome.seahorse.application"),
        QStringLiteral("seahorse"),
        QStringLiteral("org.kde.kwalletmanager5"),
        QStringLiteral("org.kde.kwalletmanager"),
        QStringLiteral("kwalletmanager5"),
    };
    return ids;
}

// The value is written even when unchanged, but the signal goes out only on a real change, after
// the member is set, so listeners read the new state.
void ClipboardPrivacy::setPaused(bool paused)
{
    const bool changed = paused != m_paused;
    m_paused = paused;
    QSettings().setValue(pausedKey, paused);
    if (changed)
        Q_EMIT pausedChanged();
}

ClipboardPrivacy::IgnoredApp ClipboardPrivacy::resolve(const QString& id) const
{
    const std::optional<DesktopEntry> entry = m_entries.find(id);
    // An id with no desktop entry serves as its own name, so an app that is no longer installed
    // still has a line in the list.
    if (!entry)
        return IgnoredApp{id, id, QIcon()};
    QIcon icon;
    // A desktop entry names its icon either by full path or by theme name. With neither, the icon
    // stays null.
    if (QFileInfo(entry->icon).isAbsolute())
        icon = QIcon(entry->icon);
    else if (!entry->icon.isEmpty())
        icon = QIcon::fromTheme(entry->icon);
    return IgnoredApp{id, entry->name.isEmpty() ? id : entry->name, icon};
}

// The built-in set is tested first and does not depend on the user's list, so removing an app
// there cannot lift it. Apart from case, ids must match in full.
bool ClipboardPrivacy::isIgnored(const QString& id) const
{
    const QString lower = id.toLower();
    if (passwordManagers().contains(lower))
        return true;
    return std::any_of(m_ignored.cbegin(), m_ignored.cend(),
                       [&](const IgnoredApp& app) { return app.id.toLower() == lower; });
}

bool ClipboardPrivacy::blocksCopyNow() const
{
    if (m_paused)
        return true;
    // When no present app is known, the workspace is asked again.
    QList<std::optional<QString>> tested{m_current ? m_current : idOf(m_workspace.frontmost())};
    // A copy made just before a switch may be noticed only after it, so for a short time the app
    // that was left counts too. At exactly switchGrace it no longer does.
    if (m_lastSwitch && m_clock.elapsed() - *m_lastSwitch < switchGrace)
        tested.append(m_previous);
    return std::any_of(tested.cbegin(), tested.cend(), [this](const std::optional<QString>& id) {
        return id && isIgnored(*id);
    });
}

void ClipboardPrivacy::onActivated(const RunningApp& app)
{
    const std::optional<QString> id = app.id.isEmpty() ? std::nullopt : std::optional<QString>(app.id);
    // The same app reported again, or no app twice, is not a switch. Without this, A, B, B would
    // make B its own predecessor and restart the grace time.
    if (id.has_value() == m_current.has_value() && (!id || RunningApp::sameId(*id, *m_current)))
        return;
    // Saved before m_current is overwritten on the next line.
    m_previous = m_current;
    m_current = id;
    m_lastSwitch = m_clock.elapsed();
}

void ClipboardPrivacy::add(const QString& id)
{
    if (id.isEmpty())
        return;
    // An app already listed is not added twice, and then nothing is written or signalled.
    const bool known = std::any_of(m_ignored.cbegin(), m_ignored.cend(),
                                   [&](const IgnoredApp& app) { return RunningApp::sameId(app.id, id); });
    if (known)
        return;
    m_ignored.append(resolve(id));
    save();
}

void ClipboardPrivacy::remove(const IgnoredApp& app)
{
    // Only the id decides; name and icon may differ from the stored entry.
    m_ignored.removeIf([&](const IgnoredApp& ignored) { return ignored.id == app.id; });
    save();
}

// Stores the ids alone, in list order, and signals after the write.
void ClipboardPrivacy::save()
{
    QStringList ids;
    for (const IgnoredApp& app : m_ignored)
        ids.append(app.id);
    QSettings().setValue(ignoredKey, ids);
    Q_EMIT ignoredChanged();
}

QList<ClipboardPrivacy::IgnoredApp> ClipboardPrivacy::candidates() const
{
    QList<IgnoredApp> apps;
    QSet<QString> offered;
    for (const RunningApp& running : m_workspace.runningApps()) {
        // Lowered for the comparison only: processes reported as "Editor" and "editor" give one
        // entry, and it keeps the spelling of the first.
        const QString lower = running.id.toLower();
        // One entry per application, however many processes it runs.
        if (running.id.isEmpty() || offered.contains(lower) || isIgnored(running.id) || isOwn(running))
            continue;
        offered.insert(lower);
        apps.append(resolve(running.id));
    }
    // Names are ordered by the user's language and without regard to case. The stable sort leaves
    // equal names in the order the workspace gave them.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const IgnoredApp& a, const IgnoredApp& b) { return collator.compare(a.name, b.name) < 0; });
    return apps;
}
