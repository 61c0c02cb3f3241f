#pragma once

#include "app/AppDelegate.h"
#include "shell/NotchPanel.h"
#include "shell/NotchWindowController.h"

#include <QTest>
#include <QWindow>

#include <memory>

// What the app tests start Kestrum on: this desktop's platform, silent, with its hook listener
// on a port the system picks rather than the one the user's own Kestrum listens on.
inline AppPlatform testPlatform()
{
    AppPlatform platform = AppPlatform::system();
    platform.playSound = [](const QString&, double) {};
    platform.listenerPort = 0;
    return platform;
}

// Starts Kestrum as the program's entry does; true once the notch's panel is on screen.
inline bool launch(std::unique_ptr<AppDelegate>& app, AppPlatform platform)
{
    app = std::make_unique<AppDelegate>(std::move(platform));
    app->finishLaunching();
    return QTest::qWaitFor([&app] {
        const QWindow* window = app->notch()->panel().windowHandle();
        return window && window->isExposed();
    });
}
