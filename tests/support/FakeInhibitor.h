/*
 * Plays one of two idle-inhibit services on a bus and records what clients ask of it. The kind
 * picks the object path, the service name and the spelling of the release call; the mode decides
 * whether a request gets a cookie or an error. Calls are handled in the thread this object lives
 * in, so that thread's event loop has to run before a client is answered.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QUuid>
#include <QVariantList>

// An idle inhibitor on the test's bus: the screensaver's or GNOME's session manager's.
class FakeInhibitor final : public QDBusVirtualObject
{
public:
    enum class Kind
    {
        screenSaver,
        gnomeSession,
    };
    enum class Mode
    {
        grants,
        refuses,
    };

    // connectToBus hands back an existing connection when the name is already in use. A random
    // name gives each fake its own, so closing one does not cut off another.
    FakeInhibitor(Kind kind, Mode mode)
        : m_kind(kind), m_mode(mode), m_connectionName(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {}
    ~FakeInhibitor() override
    {
        // Unregistered before it is deleted: closing the connection happens later, on the bus thread.
        QDBusConnection(m_connectionName).unregisterObject(path());
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    bool start(const QString& address)
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, m_connectionName);
        // The object is registered before the service name, so a client that sees the name appear
        // already finds something at the path.
        return connection.registerVirtualObject(path(), this) &&
               connection.registerService(m_kind == Kind::screenSaver
                                              ? QStringLiteral("org.freedesktop.ScreenSaver")
                                              : QStringLiteral("org.gnome.SessionManager"));
    }

    QString path() const
    {
        return m_kind == Kind::screenSaver ? QStringLiteral("/org/freedesktop/ScreenSaver")
                                           : QStringLiteral("/org/gnome/SessionManager");
    }

    QString introspect(const QString&) const override { return {}; }

    // True tells Qt the call is dealt with; false makes it answer the client with an error for an
    // unknown method.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const bool saver = m_kind == Kind::screenSaver;
        if (message.member() == QLatin1String("Inhibit")) {
            // Recorded before the mode is looked at, so refused requests are in the list too.
            inhibits.append(message.arguments());
            if (m_mode == Mode::refuses) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not now")));
            } else {
                // The first grant gets 41, the next 42. The cookie is sent as an unsigned 32-bit
                // integer.
                connection.send(message.createReply(QVariant::fromValue(quint32(m_nextCookie++))));
            }
            return true;
        }
        if (message.member() == (saver ? QLatin1String("UnInhibit") : QLatin1String("Uninhibit"))) {
            // The cookie is noted without checking that it was granted; a call without arguments
            // is noted as 0.
            releases.append(message.arguments().value(0).toUInt());
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    QList<QVariantList> inhibits;
    QList<quint32> releases;

private:
    Kind m_kind;
    Mode m_mode;
    QString m_connectionName;
    quint32 m_nextCookie = 41;
};
