#pragma once

#include "platform/Clock.h"
#include "platform/DesktopEntries.h"
#include "platform/Workspace.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

// The workspace of an X11 desktop, read through the application's own xcb connection: the
// active window from _NET_ACTIVE_WINDOW (the input focus where no window manager sets it,
// looked at on a light timer then),
// the applications from _NET_CLIENT_LIST, each window's process from _NET_WM_PID and its
// application from the desktop file it was started from, else its WM_CLASS. Without an X11
// connection (the offscreen platform) it knows no applications.
class X11Workspace final : public Workspace, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11Workspace(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~X11Workspace() override;

    std::optional<RunningApp> frontmost() const override;
    std::optional<RunningApp> hostOfProcess(qint64 pid) const override;
    QList<RunningApp> running(const QString& id) const override;
    bool activate(const QString& id) override;
    QList<RunningApp> runningApps() const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether the active window is looked at on a timer: only where no window manager
    // announces _NET_ACTIVE_WINDOW, whose changes then arrive as property events at no cost.
    bool polling() const { return m_poll != nullptr; }

private:
    using Window = uint32_t;
    using Atom = uint32_t;
    struct Client
    {
        Window window;
        RunningApp app;
        bool inTaskBar;
    };
    enum AtomName
    {
        netActiveWindow,
        netClientList,
        netClientListStacking,
        netWmPid,
        netWmState,
        netWmStateSkipTaskbar,
        netWmWindowType,
        netWmWindowTypeNormal,
        netWmWindowTypeDialog,
        gtkApplicationId,
        kdeDesktopFile,
        utf8String,
        netSupported,
        netSupportingWmCheck,
        atomCount,
    };

    Window activeWindow() const;
    Window focusedClient() const;
    // Top first.
    QList<Client> clients() const;
    RunningApp appOf(Window window) const;
    QByteArray property(Window window, Atom atom, Atom type = 0) const;
    QList<uint32_t> numbers(Window window, Atom atom) const;
    void refresh();
    // The window manager's check window when one runs and lists _NET_ACTIVE_WINDOW as supported.
    Window managerWindow() const;
    // Polls or stops polling as the window manager now present requires; called at start and
    // whenever the root's manager properties change or the manager's check window goes away.
    void followManager();

    xcb_connection_t* m_connection = nullptr;
    Window m_root = 0;
    Atom m_atoms[atomCount] = {};
    DesktopEntries m_entries;
    Window m_active = 0;
    RunningApp m_activeApp;
    Clock& m_clock;
    Window m_manager = 0; // the check window of the manager that reports the active window
    std::unique_ptr<ClockTimer> m_poll;
};
