#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// A session D-Bus daemon of the test's own, started before anything touches the bus. Its
// address goes into DBUS_SESSION_BUS_ADDRESS, so QDBusConnection::sessionBus() reaches it.
// The daemon is a direct child that dies with the test process, even when a test crashes.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();

    bool start();
    // Makes `name` activatable on the buses started after this call: starting it runs
    // `shellCommand` through /bin/sh (a test can make that leave a mark). Needs XDG_DATA_HOME.
    static bool addActivatableService(const QString& name, const QString& shellCommand);
    QString address() const { return m_address; }

private:
    QString m_address;
    std::unique_ptr<QProcess> m_daemon;
};
