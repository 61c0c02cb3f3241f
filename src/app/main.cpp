#include "app/AppDelegate.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "app/StartupTimes.h"

#include <QApplication>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    StartupTimes::mark("main");
    // The notch places itself at a global position, which only X11 allows; under Wayland
    // Kestrum runs through XWayland.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "xcb") {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "Kestrum needs an X11 display: DISPLAY is not set "
                                 "(under Wayland it runs through XWayland).\n");
            return EXIT_FAILURE;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRUM_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    StartupTimes::mark("application");

    // A second Kestrum would put a second notch on the screen and find the agents' port taken.
    SingleInstance instance;
    if (!instance.acquire()) {
        // Qt's log is standard error (or the journal, which keeps it too).
        qWarning().noquote() << instance.whyNot();
        return EXIT_FAILURE;
    }

    StartupTimes::mark("single instance");
    QuitSignals quitSignals;
    AppPlatform parts = AppPlatform::system();
    StartupTimes::mark("platform");
    // Tests and benchmarks run Kestrum beside the user's own, so they give it a port of its own.
    if (const QByteArray port = qgetenv("KESTRUM_LISTENER_PORT"); !port.isEmpty())
        parts.listenerPort = port.toUShort();
    AppDelegate delegate(std::move(parts));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate);
    delegate.finishLaunching();
    StartupTimes::mark("launched");
    qInfo().noquote() << QStringLiteral("Kestrum started");
    return app.exec();
}
