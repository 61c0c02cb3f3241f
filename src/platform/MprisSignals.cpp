/*
 * Turns three D-Bus signals into calls of the handlers passed to the constructor. The constructor
 * connects each signal to a slot, the slots check and unpack the messages, and the destructor
 * disconnects them again. A handler left empty is skipped, and a message without the expected
 * arguments is dropped.
 */
#include "platform/MprisSignals.h"

namespace {

const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

MprisSignals::MprisSignals(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_handlers(std::move(handlers))
{
    const bool owners = m_connection.connect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), this,
                                             SLOT(onOwnerChanged(QDBusMessage)));
    // Only the player interface's changes: other interfaces of the same object do not matter.
    const bool properties =
        m_connection.connect(QString(), kObjectPath, kProperties, QStringLiteral("PropertiesChanged"),
                             {kPlayerInterface}, QString(), this, SLOT(onPropertiesChanged(QDBusMessage)));
    // The empty service name accepts any sender; the slot passes on message.service() so that the
    // handler can tell the players apart.
    const bool seeks = m_connection.connect(QString(), kObjectPath, kPlayerInterface, QStringLiteral("Seeked"), this,
                                            SLOT(onSeeked(QDBusMessage)));
    // All three connections are tried before this, so one failure does not prevent the others. A
    // false value makes MprisMediaPlayers list the names at every request.
    m_subscribed = owners && properties && seeks;
}

MprisSignals::~MprisSignals()
{
    // The arguments must match those of the constructor, or the connection is not found.
    m_connection.disconnect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), this,
                            SLOT(onOwnerChanged(QDBusMessage)));
    m_connection.disconnect(QString(), kObjectPath, kProperties, QStringLiteral("PropertiesChanged"),
                            {kPlayerInterface}, QString(), this, SLOT(onPropertiesChanged(QDBusMessage)));
    m_connection.disconnect(QString(), kObjectPath, kPlayerInterface, QStringLiteral("Seeked"), this,
                            SLOT(onSeeked(QDBusMessage)));
}

void MprisSignals::onOwnerChanged(const QDBusMessage& message)
{
    // The arguments are the name, its old owner and its new one. The old one is not passed on; an
    // empty new owner means the name was given up.
    const QVariantList arguments = message.arguments();
    if (arguments.size() >= 3 && m_handlers.ownerChanged)
        m_handlers.ownerChanged(arguments.at(0).toString(), arguments.at(2).toString());
}

void MprisSignals::onPropertiesChanged(const QDBusMessage& message)
{
    // value(0) of an empty list is an invalid variant, whose text is empty, so such a message
    // fails the comparison.
    if (message.arguments().value(0).toString() == kPlayerInterface && m_handlers.propertiesChanged)
        m_handlers.propertiesChanged(message.service());
}

void MprisSignals::onSeeked(const QDBusMessage& message)
{
    bool ok = false;
    // Without the `ok` check, a missing or non-numeric position would pass for a seek to 0.
    const qlonglong position = message.arguments().value(0).toLongLong(&ok);
    if (ok && m_handlers.seeked)
        m_handlers.seeked(message.service(), position);
}
