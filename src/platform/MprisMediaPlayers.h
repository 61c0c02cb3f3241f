#pragma once

#include "platform/Clock.h"
#include "platform/MediaPlayers.h"

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class MprisSignals;

// The media players of the desktop through MPRIS (org.mpris.MediaPlayer2.*). Spotify is the
// player that owns "org.mpris.MediaPlayer2.spotify"; "music" is the first other MPRIS name in
// sorted order. Messages never start a service and give up after `timeout`.
//
// A poll answers from a record of each player kept from the bus's signals (names taken and
// given up, changed properties, seeks): a player is asked for its properties only after it
// changed, and while it plays its position is worked out from the last one and its rate, as
// MPRIS asks of its clients. So a poll in which nothing changed sends nothing. Everything is
// asked again every `resync`, in case a signal was missed. The signals arrive on the thread
// that made the object; the other calls may come from any one thread.
class MprisMediaPlayers final : public MediaPlayers
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{1000};
    static constexpr std::chrono::milliseconds kDefaultResync{60000};

    explicit MprisMediaPlayers(QDBusConnection connection, std::chrono::milliseconds timeout = kDefaultTimeout,
                               Clock& clock = Clock::system(),
                               std::chrono::milliseconds resync = kDefaultResync);
    // On the session bus, connected to by the first poll, with the signals subscribed to at
    // the next turn of the event loop: nothing of it delays the start.
    MprisMediaPlayers();
    ~MprisMediaPlayers() override;

    QList<MediaPlayer> running() override;
    std::optional<QString> poll(MediaPlayer player) override;
    std::optional<QByteArray> artwork(MediaPlayer player) override;
    void send(MediaPlayer player, MediaCommand command) override;

    // The bus name serving each player among the names that have an owner.
    static std::map<MediaPlayer, QString> choose(const QStringList& ownedNames);
    // The record `poll` answers, from the properties of org.mpris.MediaPlayer2.Player.
    static std::optional<QString> record(MediaPlayer player, const QVariantMap& properties);

private:
    struct Player
    {
        QString owner;                         // the unique name that sends its signals
        std::optional<QVariantMap> properties; // as last read, the position as of `readAt`
        std::chrono::milliseconds readAt{0};
        quint64 changes = 1;                   // counts the changes announced; 0 once read after the last
    };

    // Lists the players and their owners when that is due (at first, after a missed
    // subscription, every `resync`); the players by name.
    void syncNames();
    std::map<MediaPlayer, QString> chosen();
    // The player's properties as they are now: read again after a change, else from the record.
    std::optional<QVariantMap> properties(const QString& name);
    std::optional<QVariantMap> readProperties(const QString& name);
    QDBusMessage call(QDBusMessage message) const;
    QDBusConnection bus() const;
    void subscribe();

    std::optional<QDBusConnection> m_connection; // none: the session bus
    int m_timeoutMs;
    Clock& m_clock;
    std::chrono::milliseconds m_resync;
    std::unique_ptr<MprisSignals> m_signals;
    std::unique_ptr<QObject> m_later; // carries the subscription to the next turn of the event loop

    QMutex m_mutex;                      // the signals' thread writes what the polls read
    std::map<QString, Player> m_players; // every MPRIS name with an owner
    quint64 m_ownerChanges = 0;          // names taken or given up, as the signals told
    bool m_namesKnown = false;
    bool m_subscribed = false;
    std::chrono::milliseconds m_syncedAt{0};
};
