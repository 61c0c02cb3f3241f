/*
 * Runs a dbus-daemon as a tied child and publishes the address it prints in this process's
 * environment. Service files are written separately, under XDG_DATA_HOME, so that variable has to
 * be set before a service is added.
 */
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "TiedChild.h"

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    stopTiedChild(m_daemon);
}

bool PrivateBus::start()
{
    stopTiedChild(m_daemon);
    m_daemon = startTiedChild(QStringLiteral("dbus-daemon"),
                              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address=1")});
    if (!m_daemon)
        return false;
    // The daemon prints its address on standard output, descriptor 1, which also shows that it is
    // up.
    m_address = QString::fromUtf8(readLineFrom(*m_daemon, 10000)).trimmed();
    if (m_address.isEmpty())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

bool PrivateBus::addActivatableService(const QString& name, const QString& shellCommand)
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        return false;
    const QString dir = dataHome + QStringLiteral("/dbus-1/services");
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + name + QStringLiteral(".service"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString quoted = shellCommand;
    // Backslashes go first, or those added before the quotes would be doubled too: echo "a"
    // becomes echo \"a\".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QString text = QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/sh -c \"%2\"\n").arg(name, quoted);
    return file.write(text.toUtf8()) > 0;
}
