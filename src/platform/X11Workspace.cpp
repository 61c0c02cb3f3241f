/*
 * Tracks which application is in front on an X11 desktop and lists, finds and raises the others.
 * The constructor resolves the root window and the atoms, subscribes to root property changes and
 * records the current active window. Later changes arrive through nativeEventFilter(), or through
 * a timer while no suitable window manager is present, and both lead to refresh(), which emits
 * activated() when the application differs. The queries read the server afresh: clients() walks
 * the window list and appOf() turns each window into an application. Without a connection the
 * constructor stops early and the readers return empty results.
 */
#include "platform/X11Workspace.h"

#include "platform/ProcessInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QSysInfo>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// The order must match the AtomName enum, since m_atoms is filled by position. The static_assert
// in the constructor checks the count only, so two swapped entries would still compile.
const char* const kAtomNames[] = {
    "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_WM_PID",
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_GTK_APPLICATION_ID",
    "_KDE_NET_WM_DESKTOP_FILE",
    "UTF8_STRING",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
};

// The source indication of a _NET_ACTIVE_WINDOW request from a pager or task bar: window
// managers honour it without focus-stealing checks, as a click in the task bar.
constexpr uint32_t kSourcePager = 2;

// How often the active window is looked at when no property change announces it (a desktop
// without a window manager).
constexpr auto kPollInterval = 500ms;

// Desktop entry ids carry no suffix: "org.example.Editor.desktop" becomes "org.example.Editor",
// with 8 being the length of the suffix.
QString withoutDesktopSuffix(const QString& name)
{
    return name.endsWith(QLatin1String(".desktop")) ? name.chopped(8) : name;
}

} // namespace

X11Workspace::X11Workspace(Clock& clock, QObject* parent) : Workspace(parent), m_clock(clock)
{
    static_assert(std::size(kAtomNames) == atomCount);
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        m_connection = x11->connection();
    if (!m_connection)
        return;

    char* host = nullptr;
    int display = 0;
    int screenNumber = 0;
    // A null name means the DISPLAY variable. The host string is allocated only when parsing
    // succeeds, so it is freed only then; on failure the screen number stays 0.
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber))
        std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Stops at the last screen even if the number is too high, so that screens.data stays valid
    // for the line after.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    // All requests go out before the first reply is awaited, which costs about one round trip
    // instead of one per atom. An atom whose reply fails stays 0, and property() and numbers()
    // answer empty for atom 0.
    xcb_intern_atom_cookie_t cookies[atomCount];
    for (int i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0, uint16_t(strlen(kAtomNames[i])), kAtomNames[i]);
    for (int i = 0; i < atomCount; ++i) {
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookies[i], nullptr)) {
            m_atoms[i] = reply->atom;
            std::free(reply);
        }
    }

    // Qt selects its own events on the root window; ours are added to them, not put instead.
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (auto* attributes =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr)) {
        mask |= attributes->your_event_mask;
        std::free(attributes);
    }
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    qGuiApp->installNativeEventFilter(this);

    // Recorded before followManager(), whose refresh() then finds the same window and emits
    // nothing for the application that was already in front at start.
    m_active = activeWindow();
    if (m_active)
        m_activeApp = appOf(m_active);
    followManager();
}

X11Workspace::~X11Workspace()
{
    if (m_connection && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

// Reads a property made of bytes, such as text. Type 0 accepts any type; a missing property,
// another format or a failed request gives an empty array, so callers can't tell these apart and
// treat them all as unset.
QByteArray X11Workspace::property(Window window, Atom atom, Atom type) const
{
    if (!m_connection || !window || !atom)
        return {};
    const auto cookie = xcb_get_property(m_connection, 0, window, atom, type, 0, 1 << 20);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
    if (!reply)
        return {};
    QByteArray value;
    if (reply->type != XCB_NONE && reply->format == 8)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The counterpart of property() for 32-bit values: windows, atoms and process ids. xcb packs these
// in four bytes each, so the byte length divided by 4 is the count. An empty list stands for a
// missing property as well as for a failed request.
QList<uint32_t> X11Workspace::numbers(Window window, Atom atom) const
{
    QList<uint32_t> values;
    if (!m_connection || !window || !atom)
        return values;
    const auto cookie = xcb_get_property(m_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
    if (!reply)
        return values;
    if (reply->type != XCB_NONE && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

// A property that is present wins even when it holds 0, since that is an answer in itself. Only a
// missing or unreadable one leads to the input focus.
X11Workspace::Window X11Workspace::activeWindow() const
{
    if (!m_connection)
        return 0;
    const QList<uint32_t> active = numbers(m_root, m_atoms[netActiveWindow]);
    if (!active.isEmpty())
        return active.first(); // 0 when the window manager says no window is active
    return focusedClient();
}

X11Workspace::Window X11Workspace::managerWindow() const
{
    // A manager that quit without tidying up leaves the root's property naming a window that
    // is gone, or no longer names itself: that is no manager.
    const QList<uint32_t> check = numbers(m_root, m_atoms[netSupportingWmCheck]);
    // The check window must carry the same property naming itself. value(0) gives 0 when that
    // property is missing, which can't equal the window id, already known to be nonzero here.
    if (check.isEmpty() || !check.first() || numbers(check.first(), m_atoms[netSupportingWmCheck]).value(0) != check.first())
        return 0;
    return numbers(m_root, m_atoms[netSupported]).contains(m_atoms[netActiveWindow]) ? check.first() : 0;
}

// Switches between events and polling. With a manager the timer is dropped; without one it is
// created once and kept on repeated calls. The filter calls this through the event queue, and the
// constructor calls it directly.
void X11Workspace::followManager()
{
    const Window manager = managerWindow();
    if (manager && manager != m_manager) {
        // Told when the manager's check window goes, which is when the manager ends.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, manager, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    m_manager = manager;
    if (m_manager) {
        m_poll.reset();
    } else if (!m_poll) {
        m_poll = m_clock.every(kPollInterval, [this] { refresh(); });
    }
    refresh(); // a change of manager may have changed the active window unannounced
}

// Climbs from the focused window towards the root until a window has WM_CLASS. The climb costs one
// or two round trips per level and ends after 32 levels, at the root or on a failed reply, each of
// which yields 0.
X11Workspace::Window X11Workspace::focusedClient() const
{
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    if (!focus)
        return 0;
    Window window = focus->focus;
    std::free(focus);
    // None and PointerRoot name no window; a focused child window belongs to the top-level
    // window above it that carries the client's class.
    for (int depth = 0; window > XCB_INPUT_FOCUS_POINTER_ROOT && window != m_root && depth < 32; ++depth) {
        if (!property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).isEmpty())
            return window;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return 0;
        window = tree->parent;
        std::free(tree);
    }
    return 0;
}

// Identifies the application behind a window. The id comes from the first source that has one: the
// launcher's desktop file, the GTK application id, the KDE desktop file, a desktop entry matching
// the window class, and last the class name itself. When none of them gives anything the id is
// empty, which clients() and frontmost() treat as no application.
RunningApp X11Workspace::appOf(Window window) const
{
    RunningApp app;
    // A window shown from another machine names a process of that machine.
    const QByteArray machine = property(window, XCB_ATOM_WM_CLIENT_MACHINE);
    const QList<uint32_t> pid = numbers(window, m_atoms[netWmPid]);
    if (!pid.isEmpty() && (machine.isEmpty() || QString::fromLocal8Bit(machine) == QSysInfo::machineHostName()))
        app.pid = pid.first();

    // WM_CLASS holds two strings, each ended by a zero byte: "editor\0Editor\0" splits into
    // instance "editor" and class "Editor". value() gives an empty array where a part is missing.
    const QList<QByteArray> wmClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    const QString instance = QString::fromLocal8Bit(wmClass.value(0));
    const QString className = QString::fromLocal8Bit(wmClass.value(1));

    // The desktop file the process was started from, where the launcher said so (only for
    // that very process: children inherit the variable).
    QString id;
    if (app.pid > 0) {
        const QHash<QByteArray, QByteArray> environment = ProcessInfo::environment(app.pid);
        const QByteArray launched = environment.value("GIO_LAUNCHED_DESKTOP_FILE");
        if (!launched.isEmpty() && environment.value("GIO_LAUNCHED_DESKTOP_FILE_PID").toLongLong() == app.pid)
            id = m_entries.idOfFile(QFile::decodeName(launched));
    }
    if (id.isEmpty())
        id = QString::fromUtf8(property(window, m_atoms[gtkApplicationId]));
    if (id.isEmpty())
        id = withoutDesktopSuffix(QFileInfo(QString::fromUtf8(property(window, m_atoms[kdeDesktopFile]))).fileName());

    // A known id is looked up directly, and the window class is matched only when there is no id.
    // If an entry is found its own id replaces ours; if not, the id found so far is kept and the
    // name falls back to the window class.
    const std::optional<DesktopEntry> entry = id.isEmpty() ? m_entries.forWindowClass(instance, className)
                                                           : m_entries.find(id);
    if (entry)
        id = entry->id;
    const QString windowName = className.isEmpty() ? instance : className;
    app.id = id.isEmpty() ? windowName : id;
    app.name = entry && !entry->name.isEmpty() ? entry->name : windowName;
    return app;
}

// Walks the list backwards to put the top window first, which hostOfProcess() and activate() rely
// on when they take the first match. The plain client list is the fallback where no stacking list
// is published; its order is then newest first. Every window costs several round trips, so callers
// fetch the list once per query.
QList<X11Workspace::Client> X11Workspace::clients() const
{
    QList<Client> clients;
    QList<uint32_t> windows = numbers(m_root, m_atoms[netClientListStacking]);
    if (windows.isEmpty())
        windows = numbers(m_root, m_atoms[netClientList]);
    // Both lists run from the bottom (or the oldest) up.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        Client client{*it, appOf(*it), true};
        if (numbers(*it, m_atoms[netWmState]).contains(m_atoms[netWmStateSkipTaskbar]))
            client.inTaskBar = false;
        const QList<uint32_t> types = numbers(*it, m_atoms[netWmWindowType]);
        // A window without any type counts as a normal one. One that states its types must include
        // normal or dialog to be in the task bar, so a dock or a splash window is left out.
        if (!types.isEmpty() && !types.contains(m_atoms[netWmWindowTypeNormal]) &&
            !types.contains(m_atoms[netWmWindowTypeDialog]))
            client.inTaskBar = false;
        if (!client.app.id.isEmpty())
            clients.append(client);
    }
    return clients;
}

std::optional<RunningApp> X11Workspace::frontmost() const
{
    const Window window = activeWindow();
    if (!window)
        return std::nullopt;
    RunningApp app = appOf(window);
    if (app.id.isEmpty())
        return std::nullopt;
    return app;
}

// Finds the application whose window a process lives under by climbing its parents. If process 300
// is a shell started by terminal 200, and only 200 owns a window, the answer for 300 is the
// terminal's application.
std::optional<RunningApp> X11Workspace::hostOfProcess(qint64 pid) const
{
    if (!m_connection || pid <= 0)
        return std::nullopt;
    QHash<qint64, RunningApp> byProcess;
    for (const Client& client : clients()) {
        // Only the first window of each process is kept, which is its topmost one.
        if (client.app.pid > 0 && !byProcess.contains(client.app.pid))
            byProcess.insert(client.app.pid, client.app);
    }
    QSet<qint64> seen;
    // The climb ends at process 1 or when no parent is known. Parents are read one at a time while
    // processes come and go, so the seen set guards against a loop.
    for (std::optional<qint64> process = pid; process && *process > 1 && !seen.contains(*process);
         process = ProcessInfo::parent(*process)) {
        const auto it = byProcess.constFind(*process);
        if (it != byProcess.constEnd())
            return *it;
        seen.insert(*process);
    }
    return std::nullopt;
}

// Gives one entry per process id, however many windows it has. Windows left out of the task bar
// count here, unlike in runningApps().
QList<RunningApp> X11Workspace::running(const QString& id) const
{
    QList<RunningApp> apps;
    QSet<qint64> processes;
    for (const Client& client : clients()) {
        if (RunningApp::sameId(client.app.id, id) && !processes.contains(client.app.pid)) {
            processes.insert(client.app.pid);
            apps.append(client.app);
        }
    }
    return apps;
}

QList<RunningApp> X11Workspace::runningApps() const
{
    QList<RunningApp> apps;
    QSet<QString> seen;
    for (const Client& client : clients()) {
        // The key joins id and process, so "org.example.Editor" in process 42 gives
        // "org.example.editor/42". Two windows of one process merge, while two processes of one
        // application stay separate.
        const QString key = client.app.id.toLower() + QLatin1Char('/') + QString::number(client.app.pid);
        if (client.inTaskBar && !seen.contains(key)) {
            seen.insert(key);
            apps.append(client.app);
        }
    }
    return apps;
}

// Asks for the topmost window of the application. True means that a window was found and the
// request was sent, not that the window manager has acted on it.
bool X11Workspace::activate(const QString& id)
{
    if (!m_connection)
        return false;
    for (const Client& client : clients()) {
        if (!RunningApp::sameId(client.app.id, id))
            continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = client.window;
        event.type = m_atoms[netActiveWindow];
        event.data.data32[0] = kSourcePager;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // The request carries the currently active window, which the window manager may use in its
        // decision.
        event.data.data32[2] = activeWindow();
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
        return true;
    }
    return false;
}

// Sees the application's native events before Qt handles them and returns false throughout, so Qt
// still gets each one. The mask 0x7f strips the top bit, which marks events sent by another
// client, so those are matched too.
bool X11Workspace::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Looked at after the event is handled, so that no request is made from inside Qt's
    // event dispatch.
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == m_root && change->atom == m_atoms[netActiveWindow])
            QMetaObject::invokeMethod(this, &X11Workspace::refresh, Qt::QueuedConnection);
        else if (change->window == m_root &&
                 (change->atom == m_atoms[netSupportingWmCheck] || change->atom == m_atoms[netSupported]))
            QMetaObject::invokeMethod(this, &X11Workspace::followManager, Qt::QueuedConnection);
    } else if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
        const auto* gone = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (m_manager && gone->window == m_manager)
            QMetaObject::invokeMethod(this, &X11Workspace::followManager, Qt::QueuedConnection);
    }
    return false;
}

// Does the expensive appOf() only when the window has changed. A move between two windows of the
// same application updates the stored state without a signal. With no active window, the empty
// application is compared and stored in the same way.
void X11Workspace::refresh()
{
    const Window window = activeWindow();
    if (window == m_active)
        return;
    m_active = window;
    const RunningApp app = window ? appOf(window) : RunningApp{};
    const bool changed = !RunningApp::sameId(app.id, m_activeApp.id);
    // Stored before the signal, so a refresh() started from a connected slot compares against the
    // new state.
    m_activeApp = app;
    if (changed)
        Q_EMIT activated(app);
}
