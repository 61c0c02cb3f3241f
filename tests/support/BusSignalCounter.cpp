/*
 * Subscribes to three D-Bus signals on the given connection and counts their deliveries in one
 * slot. The constructor returns only after a blocking round trip to the bus, and waitFor() then
 * runs the event loop that delivers the signals.
 */
#include "BusSignalCounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
} // namespace

BusSignalCounter::BusSignalCounter(QDBusConnection connection, QString sender, QString name)
    : m_connection(std::move(connection)), m_sender(std::move(sender)), m_name(std::move(name))
{
    m_connection.connect(m_sender, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                         SLOT(seen(QDBusMessage)));
    m_connection.connect(m_sender, kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(seen(QDBusMessage)));
    // The match on the first argument, the name that changed owner, keeps out changes of other
    // names on the bus.
    m_connection.connect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {m_name}, QString(), this,
                         SLOT(seen(QDBusMessage)));
    // One round trip: the bus has taken the subscriptions before anything is announced.
    m_connection.call(QDBusMessage::createMethodCall(kBus, kBusPath, QStringLiteral("org.freedesktop.DBus.Peer"),
                                                     QStringLiteral("Ping")),
                      QDBus::Block, 5000);
}

BusSignalCounter::~BusSignalCounter()
{
    // The arguments repeat those of the constructor, because QtDBus finds a subscription by them;
    // change both together.
    m_connection.disconnect(m_sender, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                            SLOT(seen(QDBusMessage)));
    m_connection.disconnect(m_sender, kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(seen(QDBusMessage)));
    m_connection.disconnect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {m_name}, QString(), this,
                            SLOT(seen(QDBusMessage)));
}

// `n` is a total since construction, not a number of new signals: with 3 seen, waitFor(4) waits
// for one more and waitFor(3) returns without waiting.
bool BusSignalCounter::waitFor(int n, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (m_count < n && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // What arrived in the same batch reaches the other receivers in this same pass.
    QCoreApplication::sendPostedEvents();
    // Decided by the count, not the timer, so a signal handled in the last pass still counts.
    return m_count >= n;
}

void BusSignalCounter::seen(const QDBusMessage&)
{
    // The message is not looked at: a signal counts once, however many properties it carries.
    ++m_count;
}
