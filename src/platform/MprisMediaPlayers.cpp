/*
 * Finds the desktop's MPRIS players on D-Bus and answers questions about them from a record kept
 * for each bus name. Requests go through chosen(), which lets syncNames() list the names when that
 * is due and then picks one name for each kind of player. properties() serves the recorded map or
 * asks the player, and record() turns the map into the joined text. The signal handlers and the
 * polls share the record under m_mutex. Blocking bus calls are made with the mutex released, so a
 * change counter taken before such a call shows afterwards whether a signal came in between.
 */
#include "platform/MprisMediaPlayers.h"

#include "platform/MprisSignals.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QLocale>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr QChar kSeparator(0x1f);
// A cover file larger than this is not a cover; reading it would only cost memory.
constexpr qint64 kMaxArtworkBytes = 10 * 1024 * 1024;

// Unpacks what QtDBus leaves as QDBusArgument (nested dictionaries and arrays).
QVariant plain(const QVariant& value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Recursive because unpacking one level leaves the next one packed: the map that GetAll
    // answers holds Metadata, which is a dictionary of its own.
    switch (argument.currentType()) {
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument >> map;
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = plain(*it);
        return map;
    }
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd())
            list.append(plain(argument.asVariant()));
        argument.endArray();
        return list;
    }
    default:
        return argument.asVariant();
    }
}

// Field text: the separator would shift every field after it.
QString field(QString text)
{
    return text.replace(kSeparator, QLatin1Char(' '));
}

// The shortest text that reads back as the same double: 215.5 becomes "215.5". The 'g' form may
// use an exponent, so a reader has to parse the field as a floating-point number.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Artists may come as a string list or as a variant list unpacked by plain(); "A" and "B" give "A,
// B" either way. A bare string is taken as it is, and a missing value gives an empty text.
QString joined(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    if (value.userType() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant& part : value.toList())
            parts.append(part.toString());
        return parts.join(QStringLiteral(", "));
    }
    return value.toString();
}

// MPRIS gives times in microseconds, in whatever integer or floating type the player chose.
double microseconds(const QVariant& value)
{
    bool ok = false;
    // A missing or non-numeric value counts as 0. A double holds whole microseconds exactly up to
    // 2^53, some 285 years.
    const double number = value.toDouble(&ok);
    return ok ? number : 0;
}

std::optional<QByteArray> readCoverFile(const QString& path)
{
    // Non-blocking, so that a FIFO in place of the file cannot hold the worker.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // The checks are made on the open descriptor and not on the path, so they apply to the very
    // file that is read below, even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxArtworkBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // Once this succeeds, QFile owns the descriptor and closes it on every return; only a failed
    // open leaves it to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // The extra byte reveals a file that grew past the limit after fstat(): exactly 10 MiB passes,
    // one byte more is refused.
    QByteArray bytes = file.read(kMaxArtworkBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxArtworkBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

std::shared_ptr<MediaPlayers> MediaPlayers::sessionBus()
{
    return std::make_shared<MprisMediaPlayers>();
}

// With a connection given, the signals are subscribed to before the constructor returns; no event
// loop turn is needed first.
MprisMediaPlayers::MprisMediaPlayers(QDBusConnection connection, std::chrono::milliseconds timeout, Clock& clock,
                                     std::chrono::milliseconds resync)
    : m_connection(std::move(connection)), m_timeoutMs(int(timeout.count())), m_clock(clock), m_resync(resync)
{
    subscribe();
}

// Until the queued subscribe() has run, m_subscribed is false, so a poll made before that lists
// the names and reads the properties anew.
MprisMediaPlayers::MprisMediaPlayers()
    : m_timeoutMs(int(kDefaultTimeout.count())), m_clock(Clock::system()), m_resync(kDefaultResync),
      m_later(std::make_unique<QObject>())
{
    // Gone with this object, so a subscription still waiting is dropped with it.
    QMetaObject::invokeMethod(m_later.get(), [this] { subscribe(); }, Qt::QueuedConnection);
}

// sessionBus() returns Qt's one shared connection, opened at first use, so the calls and the
// subscription without a given connection use the same one.
QDBusConnection MprisMediaPlayers::bus() const
{
    return m_connection ? *m_connection : QDBusConnection::sessionBus();
}

void MprisMediaPlayers::subscribe()
{
    MprisSignals::Handlers handlers;
    handlers.ownerChanged = [this](const QString& name, const QString& owner) {
        if (!name.startsWith(kPrefix))
            return;
        QMutexLocker lock(&m_mutex);
        // Counted for a name taken as well as given up: syncNames() compares this count to tell
        // whether its listing was overtaken.
        ++m_ownerChanges;
        if (owner.isEmpty()) {
            m_players.erase(name);
            return;
        }
        // Creates the entry for a new name, or reuses it when the name passes to another process.
        // The old properties are dropped then, as they describe the former owner, and the raised
        // count makes the next poll read again.
        Player& player = m_players[name];
        player.owner = owner;
        player.properties.reset();
        ++player.changes;
    };
    // Signals carry the sender's unique name while the record is keyed by the well-known one,
    // hence the search by owner. It does not stop at the first match, since one process may own
    // several names. The changed values are not merged in, only counted.
    handlers.propertiesChanged = [this](const QString& sender) {
        QMutexLocker lock(&m_mutex);
        for (auto& [name, player] : m_players) {
            if (player.owner == sender)
                ++player.changes;
        }
    };
    // A seek is written straight into the record and needs no new read. The position and readAt
    // must change together, as properties() counts the elapsed time from readAt. Without recorded
    // properties there is nothing to correct: the next poll reads them anyway.
    handlers.seeked = [this](const QString& sender, qlonglong positionUs) {
        QMutexLocker lock(&m_mutex);
        for (auto& [name, player] : m_players) {
            if (player.owner == sender && player.properties) {
                player.properties->insert(QStringLiteral("Position"), positionUs);
                player.readAt = m_clock.elapsed();
            }
        }
    };
    // m_mutex is not held while this is built; the handlers lock it themselves and it is not
    // recursive.
    m_signals = std::make_unique<MprisSignals>(bus(), std::move(handlers));
    QMutexLocker lock(&m_mutex);
    m_subscribed = m_signals->subscribed();
    // What changed before the subscription was told to no one: the next poll looks again.
    m_namesKnown = false;
}

// Defined here, where MprisSignals is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
MprisMediaPlayers::~MprisMediaPlayers() = default;

QDBusMessage MprisMediaPlayers::call(QDBusMessage message) const
{
    // A player that is not running must stay that way: no activation through the bus.
    message.setAutoStartService(false);
    // Waits without running an event loop. A time-out comes back as an error message, which
    // callers recognise by its type not being ReplyMessage.
    return bus().call(message, QDBus::Block, m_timeoutMs);
}

// With the names ending in "vlc", "spotify" and "firefox", spotify gets its own name and music
// gets "firefox", the smallest of the rest. The bare prefix names no player and is passed over.
// Taking the minimum keeps the choice the same whatever order the names come in.
std::map<MediaPlayer, QString> MprisMediaPlayers::choose(const QStringList& ownedNames)
{
    std::map<MediaPlayer, QString> chosen;
    QStringList others;
    for (const QString& name : ownedNames) {
        if (name == kSpotify)
            chosen[MediaPlayer::spotify] = name;
        else if (name.startsWith(kPrefix) && name.size() > kPrefix.size())
            others.append(name);
    }
    if (!others.isEmpty())
        chosen[MediaPlayer::music] = *std::min_element(others.cbegin(), others.cend());
    return chosen;
}

void MprisMediaPlayers::syncNames()
{
    quint64 ownerChanges = 0;
    {
        QMutexLocker lock(&m_mutex);
        const bool due = !m_namesKnown || !m_subscribed || m_clock.elapsed() - m_syncedAt >= m_resync;
        if (!due)
            return;
        // Remembered before the mutex is released for the bus calls, to be compared once they are
        // done.
        ownerChanges = m_ownerChanges;
    }
    const auto busCall = [](const QString& member) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                              QStringLiteral("/org/freedesktop/DBus"),
                                              QStringLiteral("org.freedesktop.DBus"), member);
    };
    const QDBusMessage reply = call(busCall(QStringLiteral("ListNames")));
    // A failed listing leaves the record and m_syncedAt as they were, so the sync stays due and
    // the next request tries again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    std::map<QString, QString> owners;
    for (const QString& name : reply.arguments().constFirst().toStringList()) {
        if (!name.startsWith(kPrefix) || name.size() == kPrefix.size())
            continue;
        QDBusMessage ask = busCall(QStringLiteral("GetNameOwner"));
        ask << name;
        // A name that vanished since the listing gets an error here and is left out.
        const QDBusMessage owner = call(ask);
        if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty())
            owners[name] = owner.arguments().constFirst().toString();
    }
    QMutexLocker lock(&m_mutex);
    // A name that changed hands while the answers were on their way may be missing from them, or
    // be there when it is gone: the record the signals keep stays, and the next poll asks again.
    if (m_ownerChanges != ownerChanges)
        return;
    std::map<QString, Player> players;
    for (const auto& [name, owner] : owners) {
        // The new entry has no properties and a count above 0, so each player is asked again after
        // a resync even if no signal came. That is what makes up for a missed one.
        Player player;
        player.owner = owner;
        player.changes = m_players.count(name) ? m_players[name].changes + 1 : 1; // read again
        players[name] = std::move(player);
    }
    // Replaces the whole record, so names absent from the listing disappear with their properties.
    m_players = std::move(players);
    m_namesKnown = true;
    m_syncedAt = m_clock.elapsed();
}

std::map<MediaPlayer, QString> MprisMediaPlayers::chosen()
{
    // If the listing fails, the choice is made from the names recorded earlier.
    syncNames();
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const auto& entry : m_players)
        names.append(entry.first);
    return choose(names);
}

QList<MediaPlayer> MprisMediaPlayers::running()
{
    QList<MediaPlayer> players;
    // The map is sorted by enumerator, and spotify is declared before music: this gives the
    // promised order, so reordering the enum would change it.
    for (const auto& entry : chosen())
        players.append(entry.first);
    return players;
}

std::optional<QVariantMap> MprisMediaPlayers::readProperties(const QString& busName)
{
    QDBusMessage message = QDBusMessage::createMethodCall(busName, kObjectPath, kProperties, QStringLiteral("GetAll"));
    message << kPlayerInterface;
    const QDBusMessage reply = call(message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The dictionary arrives packed as a QDBusArgument; without plain() the type check below would
    // reject it and Metadata could not be read as a map.
    const QVariant properties = plain(reply.arguments().constFirst());
    if (properties.userType() != QMetaType::QVariantMap)
        return std::nullopt;
    return properties.toMap();
}

std::optional<QVariantMap> MprisMediaPlayers::properties(const QString& name)
{
    quint64 changes = 0;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_players.find(name);
        if (found == m_players.end())
            return std::nullopt; // gone: not asked, so not started again either
        if (found->second.changes == 0 && found->second.properties) {
            // Works on a copy: the record must keep the position as of readAt, or the elapsed time
            // would be added again at every poll.
            QVariantMap properties = *found->second.properties;
            // Between changes a playing player's position moves on at its rate.
            if (properties.value(QStringLiteral("PlaybackStatus")).toString() == QLatin1String("Playing")) {
                bool hasRate = false;
                const double rate = properties.value(QStringLiteral("Rate")).toDouble(&hasRate);
                // Milliseconds to microseconds. A position of 10,000,000 read 2 s ago at rate 1.5
                // becomes 10,000,000 + 2,000,000 * 1.5 = 13,000,000. A player that gives no rate
                // counts as running at 1.0.
                const double elapsedUs = double((m_clock.elapsed() - found->second.readAt).count()) * 1000;
                properties.insert(QStringLiteral("Position"),
                                  microseconds(properties.value(QStringLiteral("Position"))) +
                                      elapsedUs * (hasRate ? rate : 1.0));
            }
            return properties;
        }
        // If the count is 2 here and a signal makes it 3 during the read, the two differ below and
        // the 3 stays, so the next poll reads again. Without a signal it is set to 0 and the
        // record serves from then on.
        changes = found->second.changes;
    }
    // A failed read leaves the count above 0, so the next poll asks once more.
    const auto read = readProperties(name);
    if (!read)
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    const auto found = m_players.find(name);
    // The player may have quit during the read. Its answer is still returned, but no entry is
    // created for it.
    if (found != m_players.end()) {
        found->second.properties = read;
        found->second.readAt = m_clock.elapsed();
        // A change announced while the answer was on its way is read at the next poll.
        if (found->second.changes == changes)
            found->second.changes = 0;
    }
    return read;
}

std::optional<QString> MprisMediaPlayers::record(MediaPlayer player, const QVariantMap& properties)
{
    const QString state = field(properties.value(QStringLiteral("PlaybackStatus")).toString().toLower());
    const QVariantMap metadata = properties.value(QStringLiteral("Metadata")).toMap();
    const QString sep(kSeparator);
    // Must come before the metadata check: a stopped player often has no metadata and would
    // otherwise answer none. For Spotify, "stopped" gets no such special case.
    if (player == MediaPlayer::music && state == QLatin1String("stopped"))
        return QStringLiteral("stopped") + sep + sep + sep + QStringLiteral("0") + sep + QStringLiteral("0") + sep;
    if (metadata.isEmpty())
        return std::nullopt; // no current track
    const double length = microseconds(metadata.value(QStringLiteral("mpris:length")));
    const double position = microseconds(properties.value(QStringLiteral("Position")));
    const bool spotify = player == MediaPlayer::spotify;
    // The order of the fields is the format that readers split by, and an empty cover still takes
    // its place so that there are six. A length of 215,500,000 microseconds is written 215500 for
    // Spotify and 215.5 for others; a position of 42,000,000 is 42 for both.
    const QStringList fields{
        state,
        field(metadata.value(QStringLiteral("xesam:title")).toString()),
        field(joined(metadata.value(QStringLiteral("xesam:artist")))),
        spotify ? number(std::round(length / 1000)) : number(length / 1e6),
        number(position / 1e6),
        spotify ? field(metadata.value(QStringLiteral("mpris:artUrl")).toString()) : QString(),
    };
    return fields.join(kSeparator);
}

std::optional<QString> MprisMediaPlayers::poll(MediaPlayer player)
{
    const auto players = chosen();
    const auto name = players.find(player);
    if (name == players.end())
        return std::nullopt;
    const auto current = properties(name->second);
    return current ? record(player, *current) : std::nullopt;
}

std::optional<QByteArray> MprisMediaPlayers::artwork(MediaPlayer player)
{
    if (player == MediaPlayer::spotify)
        return std::nullopt;
    const auto players = chosen();
    const auto name = players.find(player);
    if (name == players.end())
        return std::nullopt;
    // Comes from the record when nothing changed, so asking for the cover right after a poll
    // normally costs no second read.
    const auto current = properties(name->second);
    if (!current)
        return std::nullopt;
    // Only a cover the player keeps on this machine: nothing is fetched for other players.
    const QUrl address(current->value(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:artUrl")).toString());
    if (!address.isLocalFile())
        return std::nullopt;
    return readCoverFile(address.toLocalFile());
}

void MprisMediaPlayers::send(MediaPlayer player, MediaCommand command)
{
    const auto players = chosen();
    const auto found = players.find(player);
    if (found == players.end())
        return;
    const QString* name = &found->second;
    QString member;
    switch (command) {
    case MediaCommand::playPause:
        member = QStringLiteral("PlayPause");
        break;
    case MediaCommand::previousTrack:
        member = QStringLiteral("Previous");
        break;
    case MediaCommand::nextTrack:
        member = QStringLiteral("Next");
        break;
    }
    // The reply is dropped, so a refusal or time-out goes unreported. The record is not touched
    // either: the new state shows once the player announces its change and a poll reads it.
    call(QDBusMessage::createMethodCall(*name, kObjectPath, kPlayerInterface, member));
}
