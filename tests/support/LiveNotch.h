#pragma once

#include "FakePointerMonitor.h"
#include "LiveStores.h"
#include "core/Prefs.h"
#include "notch/NotchModel.h"
#include "shell/LiveContent.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>

// The real window controller on the live stores, its views on a manual clock of their own and
// the pointer moved by hand; the panel shown (offscreen), so the marks move while they show.
// Settings start and end empty.
class LiveNotch
{
    struct FreshSettings
    {
        FreshSettings() { QSettings().clear(); }
        ~FreshSettings() { QSettings().clear(); }
    } m_settings;

public:
    LiveStores live;
    ManualClock viewClock;
    FakePointerMonitor pointer;
    Prefs appPrefs;
    std::unique_ptr<NotchWindowController> controller;

    LiveNotch()
    {
        pointer.at = QPointF(400, 500);
        controller = std::make_unique<NotchWindowController>(live.stores(), appPrefs, pointer, viewClock);
        controller->startMouseTracking();
        controller->panel().show();
    }
    ~LiveNotch() { controller.reset(); }

    NotchModel& model() { return controller->model(); }
    // The wings while the notch shows them.
    LiveContent* wings() { return qobject_cast<LiveContent*>(controller->rootView().content().current()); }
    // The recomputation's turn, then the spring and the content transition settle.
    void settle()
    {
        QCoreApplication::processEvents();
        viewClock.advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
    }
};
