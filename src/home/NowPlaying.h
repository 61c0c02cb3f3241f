#pragma once

#include "home/ArtworkFetcher.h"
#include "platform/Clock.h"
#include "platform/MediaPlayers.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class NowPlayingQueue;

// What Spotify or the desktop's other music player is playing: polled every 2 seconds on a
// worker thread, published here on the main thread, with the position extrapolated between
// polls, the cover and a tint taken from it, and the three transport commands.
class NowPlaying : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY artistChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QImage artwork READ artwork NOTIFY artworkChanged)

public:
    enum class Source
    {
        spotify,
        music,
    };
    // The source's identity ("com.spotify.client", "com.apple.Music") and the name shown for it.
    static QString rawValue(Source source);
    static QString applicationName(Source source);

    static constexpr auto kPollInterval = std::chrono::milliseconds(2000);
    static constexpr auto kCommandRefresh = std::chrono::milliseconds(300);
    static constexpr auto kArtworkRetry = std::chrono::seconds(20);

    explicit NowPlaying(std::shared_ptr<MediaPlayers> players = MediaPlayers::sessionBus(),
                        ArtworkFetchPolicy fetchPolicy = {}, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~NowPlaying() override;

    std::optional<Source> source() const { return m_source; }
    QString title() const { return m_title; }
    QString artist() const { return m_artist; }
    bool isPlaying() const { return m_isPlaying; }
    double duration() const { return m_duration; }
    // The position the last poll reported, and when it was taken; not announced.
    double position() const { return m_position; }
    QDateTime positionAt() const { return m_positionAt; }
    QImage artwork() const { return m_artwork; } // null when there is none
    std::optional<QColor> tint() const { return m_tint; }

    bool hasTrack() const { return m_source && !m_title.isEmpty(); }
    // `position`, moved on by the time since it was taken while playing, capped at `duration`.
    double currentPosition() const;

    void togglePlayPause();
    void previousTrack();
    void nextTrack();

    // A number in a player's record: a decimal comma reads as a point; anything that is not
    // a finite number reads as 0.
    static double parse(const QString& text);
    // The cover's average colour, made more vivid and kept readable; none without pixels.
    static std::optional<QColor> averageColor(const QImage& image);

Q_SIGNALS:
    void sourceChanged();
    void titleChanged();
    void artistChanged();
    void isPlayingChanged();
    void durationChanged();
    void artworkChanged();
    void tintChanged();

private:
    struct Poll
    {
        Source source;
        QStringList fields;
    };

    void refresh();
    void polled(bool anyRunning, const std::optional<Poll>& result);
    void apply(const std::optional<Poll>& result);
    void clear();
    void send(MediaCommand command);
    void loadArtwork(Source source, const QString& spotifyUrl);
    void artworkLoaded(const QString& key, const QImage& image, const std::optional<QColor>& tint);

    std::shared_ptr<MediaPlayers> m_players;
    std::shared_ptr<ArtworkFetcher> m_fetcher;
    Clock& m_clock;

    std::optional<Source> m_source;
    QString m_title;
    QString m_artist;
    bool m_isPlaying = false;
    double m_duration = 0;
    double m_position = 0;
    QDateTime m_positionAt;
    QImage m_artwork;
    std::optional<QColor> m_tint;
    QString m_artworkKey;
    std::optional<QDateTime> m_artworkRetryAt; // none: no retry due
    bool m_polling = false;                    // a poll is out: the next tick waits for it

    std::unique_ptr<ClockTimer> m_timer;
    std::unique_ptr<ClockTimer> m_commandRefresh;
    std::unique_ptr<NowPlayingQueue> m_queue;
};
