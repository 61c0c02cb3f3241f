#include "clipboard/ClipboardPrivacy.h"
#include "clipboard/ClipboardStore.h"
#include "focus/FocusTimer.h"
#include "home/ColorStore.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "notch/NotchPanel.h"
#include "notch/NotchWindowController.h"
#include "notch/Prefs.h"
#include "notch/TabPrefs.h"
#include "note/NoteStore.h"
#include "platform/QtPasteboard.h"
#include "platform/X11PointerMonitor.h"
#include "platform/X11Workspace.h"
#include "shelf/ShelfStore.h"
#include "tasks/TaskStore.h"

#include <QApplication>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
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
    QApplication::setQuitOnLastWindowClosed(false);

    // Until the application delegate lands: the stores that exist, in the order the delegate
    // creates them, and the notch on top of them.
    X11Workspace workspace;
    QtPasteboard pasteboard;
    ShelfStore shelf;
    ClipboardPrivacy privacy(workspace);
    TaskStore tasks;
    FocusTimer focus;
    NowPlaying music;
    ColorStore colors;
    KeepAwake awake;
    NoteStore note;
    TabPrefs tabPrefs;
    Prefs prefs;
    ClipboardStore clipboard(privacy, pasteboard);
    X11PointerMonitor pointer;
    NotchWindowController notch(NotchStores{.shelf = &shelf,
                                            .clipboard = &clipboard,
                                            .tasks = &tasks,
                                            .focus = &focus,
                                            .music = &music,
                                            .colors = &colors,
                                            .awake = &awake,
                                            .note = &note,
                                            .prefs = &tabPrefs},
                                prefs, pointer);
    notch.panel().show();
    notch.startMouseTracking();
    qInfo().noquote() << QStringLiteral("Kestrum started");
    return app.exec();
}
