#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <functional>

// The bus signals that tell what MPRIS players do, so that nothing needs to be asked while
// nothing changes: a player's name taken or given up (NameOwnerChanged), its properties
// changed (PropertiesChanged of org.mpris.MediaPlayer2.Player) and a jump in its position
// (Seeked). Delivered on the thread that made the object, which must run an event loop.
class MprisSignals : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        std::function<void(const QString& name, const QString& newOwner)> ownerChanged;
        std::function<void(const QString& sender)> propertiesChanged;
        std::function<void(const QString& sender, qlonglong positionUs)> seeked;
    };

    MprisSignals(QDBusConnection connection, Handlers handlers, QObject* parent = nullptr);
    ~MprisSignals() override;

    // Whether the bus took every subscription.
    bool subscribed() const { return m_subscribed; }

private Q_SLOTS:
    void onOwnerChanged(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);
    void onSeeked(const QDBusMessage& message);

private:
    QDBusConnection m_connection;
    Handlers m_handlers;
    bool m_subscribed = false;
};
