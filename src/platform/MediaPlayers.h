#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

enum class MediaPlayer
{
    spotify,
    music, // any other player on the desktop
};

enum class MediaCommand
{
    playPause,
    previousTrack,
    nextTrack,
};

// The music players Kestrum shows and steers. Every call blocks for at most a short deadline
// and none of them starts a player that is not running. Used from one worker thread.
class MediaPlayers
{
public:
    virtual ~MediaPlayers() = default;

    // The players that run now, Spotify first.
    virtual QList<MediaPlayer> running() = 0;

    // What the player is doing, as six fields joined by U+001F: the state ("playing",
    // "paused", "stopped"...), title, artist, duration (milliseconds for Spotify, seconds for
    // the others), position in seconds, and the cover's address (Spotify only; empty for the
    // others). A stopped non-Spotify player answers "stopped\x1f\x1f\x1f0\x1f0\x1f". None when the
    // player does not answer or has no current track. No field ever holds U+001F itself.
    virtual std::optional<QString> poll(MediaPlayer player) = 0;

    // The current track's cover as the player keeps it (the bytes of an image file); none
    // when it has none. Spotify's cover comes from the address in its record instead.
    virtual std::optional<QByteArray> artwork(MediaPlayer player) = 0;

    // Sent only to a running player; the answer is not awaited beyond the deadline.
    virtual void send(MediaPlayer player, MediaCommand command) = 0;

    // The players on the session bus (MPRIS).
    static std::shared_ptr<MediaPlayers> sessionBus();
};
