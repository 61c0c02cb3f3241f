#pragma once

#include "platform/MediaPlayers.h"

#include <QBuffer>
#include <QImage>

#include <mutex>

// A music player a test scripts: what it plays, whether it plays, and its cover. Read from the
// now-playing worker thread, so every field is behind a lock.
class ScriptedPlayers final : public MediaPlayers
{
public:
    // Plays `title` (an empty one: a player without a current track), "playing" or "paused".
    void play(const QString& title, const QString& state = QStringLiteral("playing"), const QImage& cover = {})
    {
        QByteArray bytes;
        if (!cover.isNull()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            cover.save(&buffer, "PNG");
        }
        const QChar sep(0x1f);
        std::lock_guard lock(m_lock);
        m_record = QStringList{state, title, QStringLiteral("Artist"), QStringLiteral("200"), QStringLiteral("10"), {}}
                       .join(sep);
        m_cover = bytes;
        m_runs = true;
    }
    void quit()
    {
        std::lock_guard lock(m_lock);
        m_runs = false;
    }

    QList<MediaPlayer> running() override
    {
        std::lock_guard lock(m_lock);
        return m_runs ? QList<MediaPlayer>{MediaPlayer::music} : QList<MediaPlayer>{};
    }
    std::optional<QString> poll(MediaPlayer) override
    {
        std::lock_guard lock(m_lock);
        return m_runs ? std::optional(m_record) : std::nullopt;
    }
    std::optional<QByteArray> artwork(MediaPlayer) override
    {
        std::lock_guard lock(m_lock);
        return m_cover.isEmpty() ? std::nullopt : std::optional(m_cover);
    }
    void send(MediaPlayer, MediaCommand) override {}

private:
    std::mutex m_lock;
    QString m_record;
    QByteArray m_cover;
    bool m_runs = false;
};
