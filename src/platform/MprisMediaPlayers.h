#pragma once

#include "platform/MediaPlayers.h"

#include <QDBusConnection>
#include <QVariantMap>

#include <chrono>
#include <map>

// The media players of the desktop through MPRIS (org.mpris.MediaPlayer2.*). Spotify is the
// player that owns "org.mpris.MediaPlayer2.spotify"; "music" is the first other MPRIS name in
// sorted order. Messages never start a service and give up after `timeout`.
class MprisMediaPlayers final : public MediaPlayers
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{1000};

    explicit MprisMediaPlayers(QDBusConnection connection, std::chrono::milliseconds timeout = kDefaultTimeout);

    QList<MediaPlayer> running() override;
    std::optional<QString> poll(MediaPlayer player) override;
    std::optional<QByteArray> artwork(MediaPlayer player) override;
    void send(MediaPlayer player, MediaCommand command) override;

    // The bus name serving each player among the names that have an owner.
    static std::map<MediaPlayer, QString> choose(const QStringList& ownedNames);
    // The record `poll` answers, from the properties of org.mpris.MediaPlayer2.Player.
    static std::optional<QString> record(MediaPlayer player, const QVariantMap& properties);

private:
    std::map<MediaPlayer, QString> ownedPlayers();
    std::optional<QString> busName(MediaPlayer player);
    std::optional<QVariantMap> playerProperties(const QString& busName);
    QDBusMessage call(QDBusMessage message) const;

    QDBusConnection m_connection;
    int m_timeoutMs;
    std::map<MediaPlayer, QString> m_lastSeen; // from the last running(), for the polls that follow it
};
