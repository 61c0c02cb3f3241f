#pragma once

#include "platform/Clock.h"
#include "platform/DesktopEntries.h"
#include "platform/Workspace.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

// Whether a copy may enter the clipboard history: not while paused, not from a password
// manager or an application the user chose to ignore, nor from one that was in front until
// less than 1.5 s ago. Application ids are desktop-file ids, compared in lower case.
class ClipboardPrivacy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(QList<ClipboardPrivacy::IgnoredApp> ignored READ ignored NOTIFY ignoredChanged)

public:
    struct IgnoredApp
    {
        QString id; // as it was added, letter case kept
        QString name;
        QIcon icon; // null when the application is not installed

        bool operator==(const IgnoredApp& other) const
        {
            return id == other.id && name == other.name && icon.cacheKey() == other.icon.cacheKey();
        }
    };

    static inline const QString pausedKey = QStringLiteral("clipboard.paused");
    static inline const QString ignoredKey = QStringLiteral("clipboard.ignoredApps");
    static constexpr std::chrono::milliseconds switchGrace{1500};

    // Reads both settings, resolves the ignored applications and follows the workspace's
    // application switches.
    explicit ClipboardPrivacy(Workspace& workspace, Clock& clock = Clock::system(), QObject* parent = nullptr);

    bool paused() const { return m_paused; }
    // Saved at once, also when unchanged.
    void setPaused(bool paused);
    const QList<IgnoredApp>& ignored() const { return m_ignored; }

    bool blocksCopyNow() const;
    // Adds an application by id and saves; an empty id or one already ignored (in any letter
    // case) changes nothing.
    void add(const QString& id);
    // Removes every entry with exactly this id and saves.
    void remove(const IgnoredApp& app);
    // Running applications the user could add, sorted by name.
    QList<IgnoredApp> candidates() const;

    // Always treated as ignored: the ten password managers, by their macOS and Linux ids.
    static const QSet<QString>& passwordManagers();

Q_SIGNALS:
    void pausedChanged();
    void ignoredChanged();

private:
    IgnoredApp resolve(const QString& id) const;
    bool isIgnored(const QString& id) const;
    void onActivated(const RunningApp& app);
    void save();

    Workspace& m_workspace;
    Clock& m_clock;
    DesktopEntries m_entries;
    bool m_paused = false;
    QList<IgnoredApp> m_ignored;
    std::optional<QString> m_current;
    std::optional<QString> m_previous;
    std::optional<std::chrono::milliseconds> m_lastSwitch; // none: no switch seen yet
};
