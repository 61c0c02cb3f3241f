#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGTERM);
}

bool PrivateBus::start()
{
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--nopidfile"),
                  QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
        return false;
    const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return false;
    m_address = lines[0].trimmed();
    m_pid = lines[1].trimmed().toLongLong();
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return !m_address.isEmpty();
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
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QString text = QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/sh -c \"%2\"\n").arg(name, quoted);
    return file.write(text.toUtf8()) > 0;
}
