/*
 * Redirects a test process by changing its environment variables: first the folders, then the
 * display. The variables reach only code that reads them afterwards, so both objects belong ahead
 * of whatever looks up paths or opens a display. Child processes started later with the inherited
 * environment see the same values.
 */
#include "TestEnvironment.h"

#include "TiedChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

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
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

QString TestEnvironment::dataFolder() const
{
    return home() + QStringLiteral("/.local/share/Kestrum");
}

QString TestEnvironment::settingsFile() const
{
    // QSettings builds this path from the organization and application names, so it holds only
    // after configureApplication has set both to Kestrum.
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
    stopTiedChild(m_server);
}

bool XvfbServer::start()
{
    // Xvfb writes the display number it chose to the descriptor given with -displayfd.
    m_server = startTiedChild(QStringLiteral("Xvfb"),
                              {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), m_screen, QStringLiteral("-wr"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
    if (!m_server)
        return false;
    // Waiting for the number also waits for the server, and DISPLAY is left untouched if none
    // comes.
    const QByteArray number = readLineFrom(*m_server, 10000).trimmed();
    if (number.isEmpty())
        return false;
    // A printed 99 becomes the display name :99.
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    qputenv("DISPLAY", m_display.toLatin1());
    return true;
}
