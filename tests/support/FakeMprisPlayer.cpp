/*
 * Serves a media player on D-Bus from state the test sets. The test's thread changes that state
 * under a mutex and then sends a signal, while calls from the bus are answered on the player's own
 * thread from the same state. Announcements are counted, and a change returns once the listener on
 * the session bus has heard as many as were made. The position is worked out when asked for, so
 * changes of status, rate or track first store the position reached. Before start() the setters
 * change the state but announce nothing.
 */
#include "FakeMprisPlayer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QUuid>

#include <cmath>

namespace {
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

// Lives in the player's thread, where its calls are delivered, so a test blocked in a call on the
// main thread still gets its answer. It uses the owner's state and must be gone before the owner
// is.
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
                              "<property name=\"Position\" type=\"x\" access=\"read\"/>"
                              "<property name=\"Rate\" type=\"d\" access=\"read\"/>"
                              "<signal name=\"Seeked\"><arg name=\"Position\" type=\"x\"/></signal></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QVariantMap properties;
        {
            // The call is logged and the properties copied in one locked step. The reply is sent
            // after the lock is released, so sending does not hold up a test that sets something.
            QMutexLocker lock(&m_owner->m_mutex);
            auto& state = m_owner->m_state;
            state.calls.append(message.member());
            // True without a reply keeps Qt from sending an error, so the caller waits until its
            // own timeout. The call has already been logged.
            if (state.hung)
                return true; // taken, never answered
            properties = m_owner->propertiesNow();
        }
        const QString member = message.member();
        if (member == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant(properties)));
        } else if (member == QLatin1String("Get")) {
            // Get carries the interface and then the property name; the interface is not looked
            // at.
            const QString name = message.arguments().value(1).toString();
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        } else if (member == QLatin1String("PlayPause") || member == QLatin1String("Next")
                   || member == QLatin1String("Previous")) {
            // The reply is empty and nothing else changes: after PlayPause the status stays as it
            // was until the test sets another.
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
        // Deleted in its own thread, so no call can be running in it meanwhile. The wait needs
        // that thread's event loop, so quit() comes after it.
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
    // Made once and kept, so a player that quit can start again on the same connection. The move
    // to the thread comes before registration, while no call can reach the object yet.
    if (!m_object) {
        auto* object = new FakeMprisObject(this);
        object->moveToThread(&m_thread);
        m_object.reset(object);
        if (!connection.registerVirtualObject(kPath, object))
            return false;
    }
    // The listener exists before the name is taken, because taking it is the first announcement
    // waited for.
    if (!m_heard) {
        m_heard = std::make_unique<BusSignalCounter>(QDBusConnection::sessionBus(), connection.baseService(),
                                                     m_busName);
    }
    if (!connection.registerService(m_busName))
        return false;
    waitForAnnouncement();
    return true;
}

void FakeMprisPlayer::quit()
{
    // A name that was not held is given up without any announcement, so there is nothing to wait
    // for.
    if (QDBusConnection(m_connectionName).unregisterService(m_busName))
        waitForAnnouncement();
}

void FakeMprisPlayer::waitForAnnouncement()
{
    if (!m_heard || !QDBusConnection(m_connectionName).isConnected())
        return;
    // The count is a running total, not a difference: start() waits for 1, a following setStatus()
    // for 2, quit() for 3. A signal sent without this call would put the two sides out of step.
    // The total is not under the mutex, so changes have to come from one thread.
    m_heard->waitFor(++m_announced);
}

// The length is passed on in whatever type the test gives; three minutes are 180000000. The track
// id is the same for all tracks made here, so a listener has to tell them apart by the other
// fields.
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

QVariantMap FakeMprisPlayer::propertiesNow() const
{
    QVariant position = m_state.position;
    // With 1000000 stored and two seconds played at rate 1.5, this gives 1000000 + 2000000 * 1.5 =
    // 4000000. A rate not set counts as 1. When time is not kept, the stored value goes out in its
    // own type.
    if (m_state.keepsTime && m_state.status == QLatin1String("Playing") && m_state.positionSet.isValid())
        position = qlonglong(m_state.position.toDouble() +
                             double(m_state.positionSet.nsecsElapsed()) / 1000 * m_state.rate.value_or(1.0));
    QVariantMap properties{{QStringLiteral("PlaybackStatus"), m_state.status},
                           {QStringLiteral("Metadata"), m_state.metadata},
                           {QStringLiteral("Position"), position}};
    // Until a rate is set the property is left out altogether.
    if (m_state.rate)
        properties.insert(QStringLiteral("Rate"), *m_state.rate);
    return properties;
}

// Called with the mutex released: a listener may ask for the properties as soon as it hears the
// signal, and answering that takes the same mutex.
void FakeMprisPlayer::announce(const QVariantMap& changed)
{
    QDBusConnection connection(m_connectionName);
    if (!connection.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << kPlayer << changed << QStringList();
    if (connection.send(signal))
        waitForAnnouncement();
}

void FakeMprisPlayer::setStatus(const QString& status)
{
    {
        QMutexLocker lock(&m_mutex);
        // A pause keeps the position reached; playing on starts from it.
        m_state.position = propertiesNow().value(QStringLiteral("Position"));
        // The time so far is now part of the stored position; without a restart it would be added
        // a second time.
        m_state.positionSet.start();
        m_state.status = status;
    }
    announce({{QStringLiteral("PlaybackStatus"), status}});
}

void FakeMprisPlayer::setMetadata(const QVariantMap& metadata)
{
    {
        QMutexLocker lock(&m_mutex);
        m_state.metadata = metadata;
    }
    announce({{QStringLiteral("Metadata"), metadata}});
}

void FakeMprisPlayer::setPosition(const QVariant& positionUs)
{
    {
        QMutexLocker lock(&m_mutex);
        m_state.position = positionUs;
        m_state.positionSet.start();
    }
    QDBusConnection connection(m_connectionName);
    if (!connection.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kPlayer, QStringLiteral("Seeked"));
    const double us = positionUs.toDouble();
    // Seeked carries a 64-bit integer, and converting NaN or infinity to one is undefined, so
    // those go out as 0. The Position property still holds the value as it was given.
    signal << (std::isfinite(us) ? qlonglong(us) : qlonglong(0));
    if (connection.send(signal))
        waitForAnnouncement();
}

void FakeMprisPlayer::setRate(double rate)
{
    {
        QMutexLocker lock(&m_mutex);
        // Stored at the old rate before the new one applies: four seconds played at rate 1 stay
        // four when the rate becomes 2, instead of turning into eight.
        m_state.position = propertiesNow().value(QStringLiteral("Position"));
        m_state.positionSet.start();
        m_state.rate = rate;
    }
    announce({{QStringLiteral("Rate"), rate}});
}

void FakeMprisPlayer::setKeepsTime(bool keeps)
{
    QMutexLocker lock(&m_mutex);
    m_state.keepsTime = keeps;
    // Counting begins here, so time that passed before the switch is not added. Switching off
    // shows the last stored position again.
    m_state.positionSet.start();
}

// Track and status change under one lock and in one signal, so a listener does not see the new
// track with the old status. The position reached is carried over to the new track; a test that
// wants it at the start sets it.
void FakeMprisPlayer::play(const QVariantMap& metadata, const QString& status)
{
    {
        QMutexLocker lock(&m_mutex);
        m_state.position = propertiesNow().value(QStringLiteral("Position"));
        m_state.positionSet.start();
        m_state.metadata = metadata;
        m_state.status = status;
    }
    announce({{QStringLiteral("Metadata"), metadata}, {QStringLiteral("PlaybackStatus"), status}});
}

// Not announced, as a hang gives no sign on the bus. Calls taken while hung stay unanswered after
// it is switched off.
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
