/*
 * Runs pulseaudio with a fixed set of modules and talks to it through the pactl program. start
 * replaces an earlier daemon, sets PULSE_SERVER and then polls with pactl until the server
 * replies. pause and resume only signal the process, and stop discards it.
 */
#include "PrivatePulse.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

PrivatePulse::PrivatePulse(QList<QPair<QString, QString>> sources) : m_sources(std::move(sources)) {}

PrivatePulse::~PrivatePulse()
{
    // A process held by SIGSTOP does not act on SIGTERM until it is continued; without this, stop
    // would wait out its five seconds and then kill it.
    resume();
    stop();
}

QString PrivatePulse::socket() const
{
    return m_runtime.path() + QStringLiteral("/native");
}

bool PrivatePulse::start()
{
    stop();
    // A socket file left by an earlier daemon would pass the existence check below before the new
    // one listens.
    QFile::remove(socket());
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // With -n the default startup script is skipped, so the modules loaded here are the whole
    // setup. The idle time of -1 keeps the daemon running while no client is connected.
    QStringList arguments{
        QStringLiteral("--daemonize=no"),
        QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--system=false"),
        QStringLiteral("-n"),
        QStringLiteral("--disable-shm=true"),
        QStringLiteral("--log-level=error"),
        QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()),
        QStringLiteral("--load=module-null-sink sink_name=testsink")};
    for (const auto& [name, description] : m_sources)
        arguments << QStringLiteral("--load=module-null-source source_name=%1 description=%2")
                         .arg(name, description);
    arguments << QStringLiteral("--load=module-always-sink");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // No session bus: otherwise daemons of tests running side by side autolaunch one through
    // the X display and fight over the server's bus name.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/no-bus").arg(m_runtime.path()));
    environment.remove(QStringLiteral("DISPLAY"));
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessEnvironment(environment);
    m_daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon->setStandardOutputFile(QProcess::nullDevice());
    // Runs in the child before pulseaudio is executed; the kernel then sends it SIGTERM when its
    // parent goes away.
    m_daemon->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon->start(QStringLiteral("pulseaudio"), arguments);
    if (!m_daemon->waitForStarted(5000))
        return false;
    // Set before the loop, because the pactl processes started there inherit it to find the
    // server.
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket()));

    // The socket file appears a moment before the server accepts on it; ask until it answers.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (m_daemon->state() != QProcess::Running)
            return false;
        if (QFileInfo::exists(socket()) && pactl({QStringLiteral("info")}))
            return true;
        // 500 rounds of 10 ms make about five seconds of sleeping, plus the time the pactl calls
        // take.
        QThread::msleep(10);
    }
    return false;
}

void PrivatePulse::stop()
{
    if (!m_daemon)
        return;
    if (m_daemon->state() != QProcess::NotRunning) {
        m_daemon->terminate();
        // Five seconds to end in good order, then SIGKILL, which cannot be ignored.
        if (!m_daemon->waitForFinished(5000)) {
            m_daemon->kill();
            m_daemon->waitForFinished(5000);
        }
    }
    m_daemon.reset();
}

void PrivatePulse::pause()
{
    // The process id is 0 when nothing runs, and kill with 0 would signal the test's own process
    // group.
    if (m_daemon && m_daemon->processId() > 0)
        ::kill(pid_t(m_daemon->processId()), SIGSTOP);
}

void PrivatePulse::resume()
{
    if (m_daemon && m_daemon->processId() > 0)
        ::kill(pid_t(m_daemon->processId()), SIGCONT);
}

std::optional<QString> PrivatePulse::pactl(const QStringList& arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("pactl"), arguments);
    // Also false when pactl could not be started, so a missing program gives no value.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    // A command that succeeds without printing gives an empty string, which callers can tell from
    // failure.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
