#include "platform/MprisMediaPlayers.h"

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

QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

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
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxArtworkBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxArtworkBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxArtworkBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

std::shared_ptr<MediaPlayers> MediaPlayers::sessionBus()
{
    return std::make_shared<MprisMediaPlayers>(QDBusConnection::sessionBus());
}

MprisMediaPlayers::MprisMediaPlayers(QDBusConnection connection, std::chrono::milliseconds timeout)
    : m_connection(std::move(connection)), m_timeoutMs(int(timeout.count()))
{
}

QDBusMessage MprisMediaPlayers::call(QDBusMessage message) const
{
    // A player that is not running must stay that way: no activation through the bus.
    message.setAutoStartService(false);
    return m_connection.call(message, QDBus::Block, m_timeoutMs);
}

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

std::map<MediaPlayer, QString> MprisMediaPlayers::ownedPlayers()
{
    const QDBusMessage reply = call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return choose(reply.arguments().constFirst().toStringList());
}

QList<MediaPlayer> MprisMediaPlayers::running()
{
    m_lastSeen = ownedPlayers();
    QList<MediaPlayer> players;
    for (const auto& entry : m_lastSeen)
        players.append(entry.first);
    return players;
}

std::optional<QString> MprisMediaPlayers::busName(MediaPlayer player)
{
    const auto owned = ownedPlayers();
    const auto it = owned.find(player);
    return it == owned.end() ? std::nullopt : std::optional<QString>(it->second);
}

std::optional<QVariantMap> MprisMediaPlayers::playerProperties(const QString& busName)
{
    QDBusMessage message = QDBusMessage::createMethodCall(busName, kObjectPath, kProperties, QStringLiteral("GetAll"));
    message << kPlayerInterface;
    const QDBusMessage reply = call(message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant properties = plain(reply.arguments().constFirst());
    if (properties.userType() != QMetaType::QVariantMap)
        return std::nullopt;
    return properties.toMap();
}

std::optional<QString> MprisMediaPlayers::record(MediaPlayer player, const QVariantMap& properties)
{
    const QString state = field(properties.value(QStringLiteral("PlaybackStatus")).toString().toLower());
    const QVariantMap metadata = properties.value(QStringLiteral("Metadata")).toMap();
    const QString sep(kSeparator);
    if (player == MediaPlayer::music && state == QLatin1String("stopped"))
        return QStringLiteral("stopped") + sep + sep + sep + QStringLiteral("0") + sep + QStringLiteral("0") + sep;
    if (metadata.isEmpty())
        return std::nullopt; // no current track
    const double length = microseconds(metadata.value(QStringLiteral("mpris:length")));
    const double position = microseconds(properties.value(QStringLiteral("Position")));
    const bool spotify = player == MediaPlayer::spotify;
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
    const auto seen = m_lastSeen.find(player);
    const std::optional<QString> name = seen != m_lastSeen.end() ? std::optional<QString>(seen->second) : busName(player);
    if (!name)
        return std::nullopt;
    const auto properties = playerProperties(*name);
    return properties ? record(player, *properties) : std::nullopt;
}

std::optional<QByteArray> MprisMediaPlayers::artwork(MediaPlayer player)
{
    if (player == MediaPlayer::spotify)
        return std::nullopt;
    const auto name = busName(player);
    if (!name)
        return std::nullopt;
    const auto properties = playerProperties(*name);
    if (!properties)
        return std::nullopt;
    // Only a cover the player keeps on this machine: nothing is fetched for other players.
    const QUrl address(properties->value(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:artUrl")).toString());
    if (!address.isLocalFile())
        return std::nullopt;
    return readCoverFile(address.toLocalFile());
}

void MprisMediaPlayers::send(MediaPlayer player, MediaCommand command)
{
    const auto name = busName(player);
    if (!name)
        return;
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
    call(QDBusMessage::createMethodCall(*name, kObjectPath, kPlayerInterface, member));
}
