#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <unistd.h>

TestEnvironment::TestEnvironment()
{
    const QString root = m_dir.path();
    QDir().mkpath(root + QStringLiteral("/home"));
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/home/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/home/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/home/.cache")));
    const QString runtime = root + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

QString TestEnvironment::dataFolder() const
{
    return home() + QStringLiteral("/.local/share/Kestrum");
}

QString TestEnvironment::settingsFile() const
{
    return home() + QStringLiteral("/.config/Kestrum/Kestrum.conf");
}

void TestEnvironment::configureApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
}

XvfbServer::XvfbServer(QString screen) : m_screen(std::move(screen)) {}

XvfbServer::~XvfbServer()
{
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        QThread::msleep(50);
    }
}

bool XvfbServer::start()
{
    // Xvfb writes the display number it chose to the descriptor given with -displayfd.
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const QStringList args{QStringLiteral("-displayfd"), QString::number(fds[1]),
                           QStringLiteral("-screen"),    QStringLiteral("0"),
                           m_screen,                     QStringLiteral("-wr"),
                           QStringLiteral("-nolisten"),  QStringLiteral("tcp")};
    QProcess process;
    process.setProgram(QStringLiteral("Xvfb"));
    process.setArguments(args);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    const bool started = process.startDetached(&pid);
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return false;
    }
    m_pid = pid;
    QByteArray number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (number.isEmpty())
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    qputenv("DISPLAY", m_display.toLatin1());
    return true;
}
