#include "FakeMprisPlayer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QUuid>

namespace {
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

class FakeMprisObject final : public QDBusVirtualObject
{
public:
    explicit FakeMprisObject(FakeMprisPlayer* owner) : m_owner(owner) {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.mpris.MediaPlayer2.Player\">"
                              "<method name=\"PlayPause\"/><method name=\"Next\"/><method name=\"Previous\"/>"
                              "<property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>"
                              "<property name=\"Metadata\" type=\"a{sv}\" access=\"read\"/>"
                              "<property name=\"Position\" type=\"x\" access=\"read\"/></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QVariantMap properties;
        {
            QMutexLocker lock(&m_owner->m_mutex);
            auto& state = m_owner->m_state;
            state.calls.append(message.member());
            if (state.hung)
                return true; // taken, never answered
            properties = {{QStringLiteral("PlaybackStatus"), state.status},
                          {QStringLiteral("Metadata"), state.metadata},
                          {QStringLiteral("Position"), state.position}};
        }
        const QString member = message.member();
        if (member == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant(properties)));
        } else if (member == QLatin1String("Get")) {
            const QString name = message.arguments().value(1).toString();
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        } else if (member == QLatin1String("PlayPause") || member == QLatin1String("Next")
                   || member == QLatin1String("Previous")) {
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

private:
    FakeMprisPlayer* m_owner;
};

FakeMprisPlayer::FakeMprisPlayer(QString busName)
    : m_busName(std::move(busName)),
      m_connectionName(QStringLiteral("fake-mpris-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_thread.start();
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    // Unregistered before it is deleted: closing the connection happens later, on the bus thread.
    QDBusConnection(m_connectionName).unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_object) {
        QObject* object = m_object.release();
        QMetaObject::invokeMethod(object, [object] { delete object; }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
}

bool FakeMprisPlayer::start(const QString& busAddress)
{
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, m_connectionName);
    if (!connection.isConnected())
        return false;
    if (!m_object) {
        auto* object = new FakeMprisObject(this);
        object->moveToThread(&m_thread);
        m_object.reset(object);
        if (!connection.registerVirtualObject(kPath, object))
            return false;
    }
    return connection.registerService(m_busName);
}

void FakeMprisPlayer::quit()
{
    QDBusConnection(m_connectionName).unregisterService(m_busName);
}

QVariantMap FakeMprisPlayer::track(const QString& title, const QStringList& artists, const QVariant& lengthUs,
                                   const QString& artUrl)
{
    QVariantMap metadata{{QStringLiteral("mpris:trackid"), QStringLiteral("/org/kestrum/track/1")},
                         {QStringLiteral("xesam:title"), title},
                         {QStringLiteral("xesam:artist"), artists},
                         {QStringLiteral("mpris:length"), lengthUs}};
    if (!artUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
    return metadata;
}

void FakeMprisPlayer::setStatus(const QString& status)
{
    QMutexLocker lock(&m_mutex);
    m_state.status = status;
}

void FakeMprisPlayer::setMetadata(const QVariantMap& metadata)
{
    QMutexLocker lock(&m_mutex);
    m_state.metadata = metadata;
}

void FakeMprisPlayer::setPosition(const QVariant& positionUs)
{
    QMutexLocker lock(&m_mutex);
    m_state.position = positionUs;
}

void FakeMprisPlayer::play(const QVariantMap& metadata, const QString& status)
{
    QMutexLocker lock(&m_mutex);
    m_state.metadata = metadata;
    m_state.status = status;
}

void FakeMprisPlayer::setHung(bool hung)
{
    QMutexLocker lock(&m_mutex);
    m_state.hung = hung;
}

QStringList FakeMprisPlayer::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.calls;
}

int FakeMprisPlayer::callCount(const QString& member) const
{
    QMutexLocker lock(&m_mutex);
    return int(m_state.calls.count(member));
}

void FakeMprisPlayer::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_state.calls.clear();
}
