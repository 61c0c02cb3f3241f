/*
 * Polls the music players on a worker thread and publishes what they answer on the main thread. A
 * timer tick pushes a job that asks the running players for a record; the answer comes back as a
 * queued call to polled(), and apply() turns it into fields and signals. A new track starts a
 * second job for its cover and tint. Jobs work on captured copies and use the object only as the
 * target of queued calls, so its fields need no lock. Commands go through the same queue, in order
 * with the polls, and bring the next refresh forward.
 */
#include "home/NowPlaying.h"

#include "home/ArtworkCache.h"
#include "home/ArtworkFetcher.h"
#include "home/NowPlayingQueue.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace {

// A record is split here into state, title, artist, duration, position and cover address, the
// indexes apply() reads.
constexpr QChar kSeparator(0x1f);

MediaPlayer playerOf(NowPlaying::Source source)
{
    return source == NowPlaying::Source::spotify ? MediaPlayer::spotify : MediaPlayer::music;
}

NowPlaying::Source sourceOf(MediaPlayer player)
{
    return player == MediaPlayer::spotify ? NowPlaying::Source::spotify : NowPlaying::Source::music;
}

// The result tells the caller whether to emit, so an unchanged poll stays silent.
template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Spotify's cover: from the cache when it holds a readable copy, else downloaded and kept.
QImage spotifyArtwork(const QUrl& address, const ArtworkFetcher& fetcher)
{
    if (auto cached = ArtworkCache::read(address))
        return *cached;
    const auto body = fetcher.fetch(address);
    if (!body)
        return {};
    // Decoded before it is kept, so a body that is not an image does not enter the cache and can
    // be downloaded again.
    const QImage image = QImage::fromData(*body);
    if (!image.isNull())
        ArtworkCache::write(address, *body);
    return image;
}

} // namespace

QString NowPlaying::rawValue(Source source)
{
    return source == Source::spotify ? QStringLiteral("com.spotify.client") : QStringLiteral("com.apple.Music");
}

QString NowPlaying::applicationName(Source source)
{
    return source == Source::spotify ? QStringLiteral("Spotify") : QStringLiteral("Music");
}

NowPlaying::NowPlaying(std::shared_ptr<MediaPlayers> players, ArtworkFetchPolicy fetchPolicy, Clock& clock,
                       QObject* parent)
    : QObject(parent), m_players(std::move(players)), m_clock(clock), m_positionAt(clock.now()),
      m_queue(std::make_unique<NowPlayingQueue>())
{
    // Needs the queue to exist: the fetcher holds a pointer to its stop flag, through which a
    // download can notice the shutdown.
    m_fetcher = std::make_shared<ArtworkFetcher>(std::move(fetchPolicy), m_queue->stopping());
    m_timer = m_clock.every(kPollInterval, [this] { refresh(); });
    // The first poll goes out now instead of one interval later.
    refresh();
}

NowPlaying::~NowPlaying()
{
    // The timers go before the queue, since their callbacks push to it.
    m_timer.reset();
    m_commandRefresh.reset();
    // Joined first: the worker posts its answers to this object, so it must not outlive it.
    m_queue.reset();
}

double NowPlaying::currentPosition() const
{
    // Polled at 61.5 s and read 1.2 s later while playing, this gives 62.7. With a duration of 62
    // it stops at 62; a duration of 0 means unknown and sets no cap.
    double position = m_position;
    if (m_isPlaying)
        position += double(m_positionAt.msecsTo(m_clock.now())) / 1000;
    if (m_duration > 0)
        position = std::min(position, m_duration);
    return position;
}

double NowPlaying::parse(const QString& text)
{
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // The conversion accepts "inf" and "nan" as numbers, so being finite is checked apart.
    return ok && std::isfinite(value) ? value : 0;
}

void NowPlaying::refresh()
{
    // A player that hangs costs one poll its deadline; the ticks meanwhile add no more.
    if (m_polling)
        return;
    m_polling = true;
    m_queue->push([players = m_players, self = this] {
        const QList<MediaPlayer> running = players->running();
        std::optional<Poll> result;
        // The first player found playing wins and ends the search. Otherwise the first one that
        // answered stands: with one paused and the next playing, the second replaces the first;
        // with both paused, the first stays.
        for (MediaPlayer player : running) {
            const auto record = players->poll(player);
            if (!record)
                continue;
            Poll answer{sourceOf(player), record->split(kSeparator)};
            const bool playing = answer.fields.value(0) == QLatin1String("playing");
            if (playing || !result)
                result = std::move(answer);
            if (playing)
                break;
        }
        const bool anyRunning = !running.isEmpty();
        // Posted even without a result, because polled() is what lets the next poll start.
        QMetaObject::invokeMethod(
            self, [self, anyRunning, result] { self->polled(anyRunning, result); }, Qt::QueuedConnection);
    });
}

void NowPlaying::polled(bool anyRunning, const std::optional<Poll>& result)
{
    m_polling = false;
    if (!anyRunning) {
        // clear() emits every signal, so it runs once when the players go away and not on each
        // idle poll.
        if (m_source)
            clear();
        return;
    }
    apply(result);
}

void NowPlaying::apply(const std::optional<Poll>& result)
{
    // Guards the indexes used below, 0 to 5. A record with an empty title counts as no track.
    if (!result || result->fields.size() < 6 || result->fields[1].isEmpty()) {
        if (m_source)
            clear();
        return;
    }
    // Each signal goes out before the next field is set, so a listener that shows several fields
    // has to follow all their signals.
    const QStringList& fields = result->fields;
    if (assign(m_source, std::optional(result->source)))
        Q_EMIT sourceChanged();
    if (assign(m_isPlaying, fields[0] == QLatin1String("playing")))
        Q_EMIT isPlayingChanged();
    if (assign(m_title, fields[1]))
        Q_EMIT titleChanged();
    if (assign(m_artist, fields[2]))
        Q_EMIT artistChanged();
    // Spotify's length is in milliseconds: 215000 becomes 215 s. The other player's is taken as
    // seconds.
    const double duration = parse(fields[3]) / (result->source == Source::spotify ? 1000 : 1);
    if (assign(m_duration, duration))
        Q_EMIT durationChanged();
    // Set together with its time, as currentPosition() adds the time passed since then to it.
    m_position = parse(fields[4]);
    m_positionAt = m_clock.now();

    // Source, title and artist stand for the track. The cover is loaded when this key changes, not
    // on each poll, and the previous cover stays until the new one arrives.
    const QString key = QStringList{rawValue(result->source), m_title, m_artist}.join(QLatin1Char('|'));
    if (key != m_artworkKey) {
        // Stored before loadArtwork(), which sends the key along with its job.
        m_artworkKey = key;
        m_artworkRetryAt.reset();
        loadArtwork(result->source, fields[5]);
    } else if (m_artwork.isNull() && m_artworkRetryAt && m_clock.now() >= *m_artworkRetryAt) {
        // Cleared while the retry is out, so the next polls do not start another; artworkLoaded()
        // sets it again on failure.
        m_artworkRetryAt.reset();
        loadArtwork(result->source, fields[5]);
    }
}

void NowPlaying::clear()
{
    m_source.reset();
    m_title.clear();
    m_artist.clear();
    m_isPlaying = false;
    m_duration = 0;
    m_position = 0;
    m_artwork = QImage();
    m_tint.reset();
    // No real key is empty, so a cover still loading is turned away in artworkLoaded(), and the
    // same track coming back loads its cover anew.
    m_artworkKey.clear();
    Q_EMIT sourceChanged();
    Q_EMIT titleChanged();
    Q_EMIT artistChanged();
    Q_EMIT isPlayingChanged();
    Q_EMIT durationChanged();
    Q_EMIT artworkChanged();
    Q_EMIT tintChanged();
}

void NowPlaying::loadArtwork(Source source, const QString& spotifyUrl)
{
    m_queue->push([players = m_players, fetcher = m_fetcher, source, spotifyUrl, key = m_artworkKey, self = this] {
        QImage image;
        if (source == Source::spotify) {
            const QUrl address(spotifyUrl, QUrl::StrictMode);
            if (!spotifyUrl.isEmpty() && address.isValid())
                image = spotifyArtwork(address, *fetcher);
        } else if (const auto bytes = players->artwork(MediaPlayer::music)) {
            image = QImage::fromData(*bytes);
        }
        // Averaged here on the worker, so the main thread has only to store the result.
        const auto tint = averageColor(image);
        QMetaObject::invokeMethod(
            self, [self, key, image, tint] { self->artworkLoaded(key, image, tint); }, Qt::QueuedConnection);
    });
}

void NowPlaying::artworkLoaded(const QString& key, const QImage& image, const std::optional<QColor>& tint)
{
    if (key != m_artworkKey)
        return; // the track changed meanwhile
    m_artwork = image;
    m_tint = tint;
    Q_EMIT artworkChanged();
    Q_EMIT tintChanged();
    // No timer is set: apply() compares this time at each poll. A cover that failed at 12:00:00 is
    // tried again by the first poll from 12:00:20 on.
    if (image.isNull())
        m_artworkRetryAt = m_clock.now().addSecs(kArtworkRetry.count());
}

void NowPlaying::send(MediaCommand command)
{
    if (!m_source)
        return;
    // The player is chosen now, so the command reaches the one shown at the press even if the
    // source changes before the job runs.
    m_queue->push([players = m_players, player = playerOf(*m_source), command, self = this] {
        players->send(player, command);
        // Back on the main thread to set the timer. A later command replaces a pending one, so
        // quick presses lead to one refresh after the last.
        QMetaObject::invokeMethod(
            self,
            [self] { self->m_commandRefresh = self->m_clock.after(kCommandRefresh, [self] { self->refresh(); }); },
            Qt::QueuedConnection);
    });
}

void NowPlaying::togglePlayPause()
{
    send(MediaCommand::playPause);
    // Shown at once; the refresh after the command reports the real state.
    m_isPlaying = !m_isPlaying;
    Q_EMIT isPlayingChanged();
}

void NowPlaying::previousTrack()
{
    send(MediaCommand::previousTrack);
}

void NowPlaying::nextTrack()
{
    send(MediaCommand::nextTrack);
}

std::optional<QColor> NowPlaying::averageColor(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    // One premultiplied pixel: transparent parts count as black, as they do on the dark notch.
    const QImage pixel = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // This format keeps its bytes in the order red, green, blue, alpha on any machine.
    const uchar* rgba = pixel.constBits();
    const QColor average(rgba[0], rgba[1], rgba[2]);
    float hue = 0, saturation = 0, brightness = 0;
    average.getHsvF(&hue, &saturation, &brightness);
    hue = std::max(hue, 0.0f); // grey has no hue (-1)
    // Saturation 0.5 becomes 0.75. Brightness 0.3 becomes 0.36 and is lifted to 0.55, while 0.9
    // becomes 1.08 and is held at 0.95.
    return QColor::fromHsvF(hue, std::min(saturation * 1.3f + 0.1f, 1.0f), std::max(std::min(brightness * 1.2f, 0.95f), 0.55f));
}
