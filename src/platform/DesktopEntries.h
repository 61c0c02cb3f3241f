#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One installed application as its desktop file describes it.
struct DesktopEntry
{
    QString id;   // desktop-file id: "org.gnome.Terminal" for .../applications/org.gnome.Terminal.desktop
    QString name; // the entry's Name
    QString icon; // the entry's Icon: a theme name or an absolute path; may be empty
    QString startupWmClass;
    QString type; // "Application", "Link" or "Directory"
    QString path;
};

// The desktop files in the XDG applications folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS),
// read once and again whenever one of those folders changes. A file earlier in the search
// order hides a later one with the same id, as the desktop does.
class DesktopEntries
{
public:
    // The entry with this id, compared without regard to letter case.
    std::optional<DesktopEntry> find(const QString& id) const;
    // The entry whose StartupWMClass, else whose id, is one of the window's class names.
    std::optional<DesktopEntry> forWindowClass(const QString& instance, const QString& className) const;
    // The id a desktop file has by where it lies: relative to an applications folder with
    // '/' as '-', else its file name; without ".desktop".
    QString idOfFile(const QString& path) const;

    QStringList folders() const;
    static std::optional<DesktopEntry> parse(const QString& path, const QString& id);

private:
    void refresh() const;

    mutable QList<DesktopEntry> m_entries;
    mutable QStringList m_scanned;
    mutable QList<QDateTime> m_stamps;
};
