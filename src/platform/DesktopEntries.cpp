/*
 * Keeps a list of parsed desktop files in search order and answers lookups from it. find() and
 * forWindowClass() call refresh() first, which rescans only when the folder list or a folder's
 * modification time differs from the last scan. The cache is mutable and changes inside const
 * methods without a lock, so concurrent lookups on one object need outside locking.
 */
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

// The value escapes of the desktop-entry format.
QString unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        // An unknown escape loses its backslash and keeps the character, which also turns a
        // doubled backslash into one.
        default: out.append(next); break;
        }
    }
    return out;
}

QString withoutSuffix(QString name)
{
    // 8 is the length of ".desktop".
    if (name.endsWith(QLatin1String(".desktop")))
        name.chop(8);
    return name;
}

} // namespace

QStringList DesktopEntries::folders() const
{
    QStringList folders;
    for (const QString& base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir::cleanPath(base + QStringLiteral("/applications"));
        // The same folder can be listed twice in the search path; the first position decides its
        // precedence.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString DesktopEntries::idOfFile(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : folders()) {
        // The added '/' keeps a sibling such as "applications-old" from matching. With the folder
        // /usr/share/applications, the file /usr/share/applications/kde/foo.desktop becomes
        // "kde-foo".
        if (clean.startsWith(folder + QLatin1Char('/')))
            return withoutSuffix(clean.mid(folder.size() + 1).replace(QLatin1Char('/'), QLatin1Char('-')));
    }
    return withoutSuffix(QFileInfo(clean).fileName());
}

std::optional<DesktopEntry> DesktopEntries::parse(const QString& path, const QString& id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    entry.path = path;
    bool inMainGroup = false;
    bool hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for actions, can have their own Name and Icon, which
            // must not overwrite the application's.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines with no '=' and lines with nothing before it.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Trimmed before unescaping, so a leading or trailing space written as \s survives.
        const QString value = unescape(line.mid(equals + 1).trimmed());
        // Keys are compared whole, so a translated "Name[de]" does not replace the plain Name.
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWmClass = value;
        else if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    // Hidden=true is how a user deletes a system-wide entry.
    if (hidden)
        return std::nullopt;
    return entry;
}

void DesktopEntries::refresh() const
{
    const QStringList current = folders();
    QList<QDateTime> stamps;
    for (const QString& folder : current)
        stamps.append(QFileInfo(folder).lastModified());
    // Both lists must match: a changed search path counts even when the times are equal.
    if (current == m_scanned && stamps == m_stamps)
        return;
    m_scanned = current;
    m_stamps = stamps;
    m_entries.clear();
    QSet<QString> seen;
    for (const QString& folder : current) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Must form ids the same way as idOfFile(), or an id obtained there would not be found
            // here.
            const QString id = withoutSuffix(path.mid(folder.size() + 1).replace(QLatin1Char('/'), QLatin1Char('-')));
            if (seen.contains(id.toLower()))
                continue;
            // Marked as seen before parsing, so a user's file with Hidden=true still blocks the
            // system-wide file of the same id, although it adds no entry itself.
            seen.insert(id.toLower());
            if (auto entry = parse(path, id))
                m_entries.append(*entry);
        }
    }
}

std::optional<DesktopEntry> DesktopEntries::find(const QString& id) const
{
    if (id.isEmpty())
        return std::nullopt;
    refresh();
    for (const DesktopEntry& entry : m_entries) {
        if (entry.id.compare(id, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::forWindowClass(const QString& instance, const QString& className) const
{
    refresh();
    const auto matches = [&](const QString& name) {
        return !name.isEmpty() && (name.compare(className, Qt::CaseInsensitive) == 0 ||
                                   name.compare(instance, Qt::CaseInsensitive) == 0);
    };
    // Two full passes: a StartupWMClass match in a late entry wins over an id match in an early
    // one.
    for (const DesktopEntry& entry : m_entries) {
        if (matches(entry.startupWmClass))
            return entry;
    }
    for (const DesktopEntry& entry : m_entries) {
        if (matches(entry.id))
            return entry;
    }
    return std::nullopt;
}
