/*
 * Builds failure values whose path is already shortened for display and turns them into a
 * sentence. Each factory leaves empty the fields that description() does not use for its kind.
 */
#include "agents/HookError.h"

#include "agents/Agent.h"

HookError HookError::unreadable(const QString& path)
{
    return {Kind::unreadable, abbreviated(path), {}, {}};
}

HookError HookError::cannotRead(const QString& path, const QString& reason)
{
    return {Kind::cannotRead, abbreviated(path), {}, reason};
}

HookError HookError::fileSystem(const QString& action, const QString& path, const QString& reason)
{
    return {Kind::fileSystem, abbreviated(path), action, reason};
}

QString HookError::description() const
{
    switch (kind) {
    case Kind::unreadable:
        return path + QStringLiteral(" isn't valid JSON, so Kestrum left it alone.");
    case Kind::cannotRead:
        return QStringLiteral("%1 couldn't be read (%2), so Kestrum left it alone.").arg(path, reason);
    case Kind::fileSystem:
        return QStringLiteral("Kestrum couldn't %1 %2: %3.").arg(action, path, reason);
    }
    return {};
}

QString HookError::abbreviated(const QString& path)
{
    const QString home = Agents::home();
    // An empty home would turn "/etc/x" into "~/etc/x", and a home of "/" would show the root
    // itself as "~".
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The added slash keeps a home of "/home/ann" from matching "/home/annex".
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}
