#include "ManualClock.h"
#include "TestMain.h"
#include "platform/X11Workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A second X client that does what a window manager and applications do to the root window
// and their own windows: set properties, map, focus, and receive redirected requests.
class DesktopStandIn
{
public:
    // Connects to the display named by DISPLAY and works on the root of its first screen.
    DesktopStandIn()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // Closing the connection also removes what m_windows does not list, such as the check windows
    // of startManager(). Root properties stay.
    ~DesktopStandIn()
    {
        for (xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_disconnect(m_connection);
    }

    // Waits for the server's answer. The atom is created if it does not exist yet, so XCB_NONE
    // means that the request failed.
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    // A top-level window with WM_CLASS "instance\0class\0" and, when given, _NET_WM_PID.
    xcb_window_t window(const QByteArray& instance, const QByteArray& className, qint64 pid = 0)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // Created but not mapped: tests that only need the window's properties leave it that way,
        // and mapAndFocus() shows it where focus matters.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_windows.append(window);
        // Both strings keep their terminating zero, so "tedit" and "Tedit" make 12 bytes.
        const QByteArray wmClass = instance + '\0' + className + '\0';
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            wmClass.size(), wmClass.constData());
        // With pid 0 the property is left out altogether, as for a program that does not tell its
        // process.
        if (pid > 0)
            setNumbers(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {uint32_t(pid)});
        return window;
    }

    // The child gets no WM_CLASS or pid, so its application can be found only by going up to the
    // parent. It is mapped at once but becomes viewable only with the parent, and is destroyed
    // with it.
    xcb_window_t child(xcb_window_t parent)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(m_connection, window);
        return window;
    }

    // Only queues the change; a later sync(), such as the one in setActive(), makes sure that the
    // server has it.
    void setText(xcb_window_t window, const char* name, const QByteArray& text)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), atom("UTF8_STRING"), 8,
                            text.size(), text.constData());
    }

    // Format 32 makes the length a count of values, not of bytes. As with setText(), the caller
    // has to sync.
    void setNumbers(xcb_window_t window, const char* name, xcb_atom_t type, const QList<uint32_t>& values)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, values.size(),
                            values.constData());
    }

    // XCB_NONE writes a zero into the property and keeps it on the root; clearRoot() is what
    // removes it.
    void setActive(xcb_window_t window)
    {
        setNumbers(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window});
        sync();
    }

    // Bottom first, as a window manager keeps _NET_CLIENT_LIST_STACKING.
    void setClients(const QList<xcb_window_t>& windows)
    {
        // Both lists get the same order here, though only the stacking list promises one.
        setNumbers(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, windows);
        setNumbers(m_root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, windows);
        sync();
    }

    // As on a desktop without a window manager.
    void clearRoot()
    {
        for (const char* name : {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING",
                                 "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"})
            xcb_delete_property(m_connection, m_root, atom(name));
        sync();
    }

    // What an EWMH window manager puts on the root when it starts: its check window, naming
    // itself, and the list of what it supports.
    xcb_window_t startManager(bool reportsActiveWindow = true)
    {
        const xcb_window_t check = xcb_generate_id(m_connection);
        // One pixel outside the screen and not mapped: the window exists only to carry its
        // property and to vanish with the manager.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, check, m_root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // The check window must name itself too. That is how a client tells a living manager from
        // a stale root property whose window is gone or has been reused.
        setNumbers(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
        QList<uint32_t> supported{atom("_NET_CLIENT_LIST"), atom("_NET_WM_PID")};
        if (reportsActiveWindow)
            supported.append(atom("_NET_ACTIVE_WINDOW"));
        // Set before the root's check property, so that a client woken by that one already finds
        // the list.
        setNumbers(m_root, "_NET_SUPPORTED", XCB_ATOM_ATOM, supported);
        setNumbers(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
        sync();
        // The caller needs the id for crashManager(), as m_windows does not keep it.
        return check;
    }

    // A manager that ends without tidying up: its check window goes, the root's properties stay.
    void crashManager(xcb_window_t check)
    {
        xcb_destroy_window(m_connection, check);
        sync();
    }

    // Focus goes to the window itself unless another, such as a child, is given. Mapping comes
    // first because the server refuses the focus to a window that is not viewable.
    void mapAndFocus(xcb_window_t window, xcb_window_t focus = XCB_NONE)
    {
        xcb_map_window(m_connection, window);
        sync();
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, focus ? focus : window, XCB_CURRENT_TIME);
        sync();
    }

    // Takes the window manager's place for requests sent to the root window.
    void redirectRoot(bool on)
    {
        // The server grants this mask to one client at a time, so it fails while a real window
        // manager runs. Selecting 0 gives the place back.
        const uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT : 0;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }

    // The next client message that reached us, within a few seconds.
    std::optional<xcb_client_message_event_t> clientMessage()
    {
        // 500 rounds of 10 ms make about five seconds. Qt's event loop runs in the waits, so the
        // workspace under test can go on working meanwhile.
        for (int i = 0; i < 500; ++i) {
            // Events of other kinds are dropped on the way; those behind the message stay queued
            // for the next call.
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                std::optional<xcb_client_message_event_t> message;
                // The top bit marks an event sent by another client, which these messages are, so
                // it is masked off before comparing.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                    message = *reinterpret_cast<xcb_client_message_event_t*>(event);
                std::free(event);
                if (message)
                    return message;
            }
            QTest::qWait(10);
        }
        return std::nullopt;
    }

    // The server handles a connection's requests in order, so once it answers this one, everything
    // sent earlier has taken effect. It says nothing about whether the workspace has read the
    // resulting events.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    // Holds what window() made; children and check windows are not in it.
    QList<xcb_window_t> m_windows;
};

// The body continues the [Desktop Entry] group, so it holds bare keys and no group header. The
// relative path may contain a folder, which is created.
void writeDesktopFile(const QString& relative, const QByteArray& body)
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/") + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=true\n" + body);
}

// The folder becomes part of the desktop file id, with a dash for the slash:
// kestrumtest/launched.desktop has the id kestrumtest-launched.
QString launchedFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/kestrumtest/launched.desktop");
}

// A shell script that stays for the test; stopped with the object.
struct Sleeper : QProcess
{
    // Runs also through a pointer to QProcess, whose destructor is virtual. Only the process
    // itself is killed: a child that the script put in the background has to be ended by the test.
    ~Sleeper() override
    {
        kill();
        waitForFinished();
    }
};

std::unique_ptr<QProcess> startSleeper(const QStringList& environment, const QString& script)
{
    std::unique_ptr<QProcess> process = std::make_unique<Sleeper>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cut at the first equals sign only, so "A=b=c" sets A to "b=c". The entries are added to the
    // test's own environment, which keeps PATH for finding sh and sleep.
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    process->waitForStarted();
    return process;
}

// The name the kernel has for the process, which changes with exec from "sh" to "sleep". Empty
// when there is no such process.
QByteArray commandOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

} // namespace

class X11WorkspaceTest : public QObject
{
    Q_OBJECT

    ManualClock clock;

private Q_SLOTS:
    void initTestCase()
    {
        writeDesktopFile(QStringLiteral("org.kestrumtest.Editor.desktop"),
                         "Name=Test Editor\nStartupWMClass=tedit\nIcon=accessories-text-editor\n");
        writeDesktopFile(QStringLiteral("kestrumtest-viewer.desktop"), "Name=Test Viewer\n");
        // The file holds a backslash and an s, the desktop entry escape for a space, so the name
        // must be read as "Test Gtk App".
        writeDesktopFile(QStringLiteral("org.kestrumtest.Gtk.desktop"), "Name=Test Gtk\\sApp\n");
        writeDesktopFile(QStringLiteral("org.kestrumtest.Kde.desktop"), "Name=Test Kde\n");
        writeDesktopFile(QStringLiteral("kestrumtest/launched.desktop"), "Name=Launched Tool\n");
        // Its StartupWMClass would match the window of class Gone if the entry were not marked
        // hidden.
        writeDesktopFile(QStringLiteral("kestrumtest-removed.desktop"), "Name=Removed\nStartupWMClass=gone\nHidden=true\n");
    }

    void identity_data()
    {
        QTest::addColumn<QByteArray>("instance");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("gtkId");
        QTest::addColumn<QByteArray>("kdeFile");
        QTest::addColumn<QStringList>("environment"); // of the window's process; empty: no process
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");

        const QStringList none;
        // With nothing else to go by, the class gives both id and name, not the instance.
        QTest::newRow("window class only") << QByteArray("mytool") << QByteArray("MyTool") << QByteArray() << QByteArray()
                                           << none << "MyTool"
                                           << "MyTool";
        QTest::newRow("StartupWMClass") << QByteArray("tedit") << QByteArray("Tedit") << QByteArray() << QByteArray()
                                        << none << "org.kestrumtest.Editor"
                                        << "Test Editor";
        // The class differs from the file name in case, and the id takes the file's spelling.
        QTest::newRow("file name is the class") << QByteArray("viewer") << QByteArray("KestrumTest-Viewer")
                                                << QByteArray() << QByteArray() << none << "kestrumtest-viewer"
                                                << "Test Viewer";
        QTest::newRow("GTK application id") << QByteArray("gtk") << QByteArray("Gtk") << QByteArray("org.kestrumtest.Gtk")
                                            << QByteArray() << none << "org.kestrumtest.Gtk"
                                            << "Test Gtk App";
        // The two answers have different sources here: the id is the GTK one, and the name falls
        // back to the class.
        QTest::newRow("GTK id without desktop file") << QByteArray("odd") << QByteArray("Odd")
                                                     << QByteArray("org.kestrumtest.Nofile") << QByteArray() << none
                                                     << "org.kestrumtest.Nofile"
                                                     << "Odd";
        QTest::newRow("KDE desktop file") << QByteArray("kde") << QByteArray("Kde") << QByteArray()
                                          << QByteArray("org.kestrumtest.Kde") << none << "org.kestrumtest.Kde"
                                          << "Test Kde";
        QTest::newRow("hidden entry is deleted") << QByteArray("gone") << QByteArray("Gone") << QByteArray()
                                                 << QByteArray() << none << "Gone"
                                                 << "Gone";
        // The window also carries a GTK id with a desktop file of its own, so this row shows that
        // the launch variable goes first.
        QTest::newRow("launched from a desktop file")
            << QByteArray("other") << QByteArray("Other") << QByteArray("org.kestrumtest.Gtk") << QByteArray()
            << QStringList{QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE=") + launchedFile(), QStringLiteral("OWN_PID=1")}
            << "kestrumtest-launched"
            << "Launched Tool";
        // The pid variable names process 1, not the window's, so the launch belongs to some other
        // process and must not count.
        QTest::newRow("launch variable inherited from a parent")
            << QByteArray("other") << QByteArray("Other") << QByteArray() << QByteArray()
            << QStringList{QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE=") + launchedFile(),
                           QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=1")}
            << "Other"
            << "Other";
    }

    void identity()
    {
        QFETCH(QByteArray, instance);
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, gtkId);
        QFETCH(QByteArray, kdeFile);
        QFETCH(QStringList, environment);
        QFETCH(QString, id);
        QFETCH(QString, name);

        std::unique_ptr<QProcess> process;
        qint64 pid = 0;
        if (!environment.isEmpty()) {
            // OWN_PID asks for the launcher's own-pid variable to name the process itself.
            const bool own = environment.removeAll(QStringLiteral("OWN_PID=1")) > 0;
            // $$ is the shell's pid and exec keeps it, so the variable names the very process that
            // becomes sleep.
            process = startSleeper(environment, own ? QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec sleep 30")
                                                    : QStringLiteral("exec sleep 30"));
            pid = process->processId();
            // Until exec has happened the pid still runs the shell, whose starting environment
            // lacks the exported variable.
            QTRY_COMPARE(commandOf(pid), QByteArray("sleep"));
        }

        DesktopStandIn desktop;
        const xcb_window_t window = desktop.window(instance, className, pid);
        if (!gtkId.isEmpty())
            desktop.setText(window, "_GTK_APPLICATION_ID", gtkId);
        if (!kdeFile.isEmpty())
            desktop.setText(window, "_KDE_NET_WM_DESKTOP_FILE", kdeFile);
        desktop.setActive(window);

        // Created after the properties are set, so it has to read the present state and cannot
        // rely on a change event.
        X11Workspace workspace(clock);
        const std::optional<RunningApp> front = workspace.frontmost();
        QVERIFY(front);
        QCOMPARE(front->id, id);
        QCOMPARE(front->name, name);
        // Rows without a process expect 0.
        QCOMPARE(front->pid, pid);
    }

    void noActiveWindowMeansNoFrontmostApplication()
    {
        DesktopStandIn desktop;
        // The property is there and says none, which is not the same as a root without the
        // property.
        desktop.setActive(XCB_NONE);
        X11Workspace workspace(clock);
        QCOMPARE(workspace.frontmost(), std::nullopt);
    }

    void withoutWindowManagerTheInputFocusCounts()
    {
        DesktopStandIn desktop;
        // Earlier tests leave their active window on the root, which would hide the input focus.
        desktop.clearRoot();
        const xcb_window_t editor = desktop.window("tedit", "Tedit");
        desktop.mapAndFocus(editor, desktop.child(editor)); // a focused child of the top-level window

        X11Workspace workspace(clock);
        QCOMPARE(workspace.frontmost()->id, QStringLiteral("org.kestrumtest.Editor"));

        // No property change announces a focus change: the light poll on the clock finds it.
        QSignalSpy activated(&workspace, &Workspace::activated);
        const xcb_window_t other = desktop.window("mytool", "MyTool");
        desktop.mapAndFocus(other);
        QCOMPARE(activated.count(), 0);
        // No event loop runs between this and the next check, so the signal has to come from the
        // poll inside advance().
        clock.advance(500ms);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.last().at(0).value<RunningApp>().id, QStringLiteral("MyTool"));
        // Further polls find the same application and must stay silent.
        clock.advance(2s);
        QCOMPARE(activated.count(), 1);
    }

    // Under a window manager that reports the active window nothing is polled: its property
    // changes say everything. When it goes the poll comes back, and a new manager ends it again.
    void aWindowManagerReplacesThePoll()
    {
        DesktopStandIn desktop;
        desktop.clearRoot();
        const xcb_window_t editor = desktop.window("tedit", "Tedit");
        const xcb_window_t viewer = desktop.window("viewer", "kestrumtest-viewer");
        // The manager is there before the workspace, so polling must not even begin.
        const xcb_window_t manager = desktop.startManager();
        desktop.setActive(editor);
        X11Workspace workspace(clock);
        QVERIFY(!workspace.polling());
        QCOMPARE(clock.pendingTimers(), 0);
        QCOMPARE(workspace.frontmost()->id, QStringLiteral("org.kestrumtest.Editor"));

        QSignalSpy activated(&workspace, &Workspace::activated);
        desktop.setActive(viewer);
        // The clock stands still, so only the property change can bring this signal.
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.last().at(0).value<RunningApp>().id, QStringLiteral("kestrumtest-viewer"));

        // The manager ends: its stale property no longer counts, and the input focus is polled.
        desktop.crashManager(manager);
        // Nothing on the root has changed yet; the destroyed check window alone has to bring the
        // poll back.
        QTRY_VERIFY(workspace.polling());
        desktop.clearRoot();
        desktop.mapAndFocus(editor);
        clock.advance(500ms);
        QTRY_COMPARE(activated.last().at(0).value<RunningApp>().id, QStringLiteral("org.kestrumtest.Editor"));

        // A manager that does not report the active window leaves the poll on; one that does ends it.
        desktop.startManager(false);
        // Nothing visible should happen, so there is no condition to wait for: the pause gives the
        // change time to arrive before polling is checked.
        QTest::qWait(50);
        QVERIFY(workspace.polling());
        desktop.startManager(true);
        QTRY_VERIFY(!workspace.polling());
        // The poll's timer has to be gone as well, not just ignored when it fires.
        QCOMPARE(clock.pendingTimers(), 0);
        desktop.setActive(viewer);
        QTRY_COMPARE(activated.last().at(0).value<RunningApp>().id, QStringLiteral("kestrumtest-viewer"));
        desktop.clearRoot();
    }

    void activatedFollowsTheActiveApplication()
    {
        DesktopStandIn desktop;
        const xcb_window_t editor = desktop.window("tedit", "Tedit", 4242);
        // Same class and pid as the editor, so both windows stand for one application.
        const xcb_window_t editorDialog = desktop.window("tedit", "Tedit", 4242);
        const xcb_window_t viewer = desktop.window("viewer", "kestrumtest-viewer");
        desktop.setActive(editor);
        X11Workspace workspace(clock);
        QSignalSpy activated(&workspace, &Workspace::activated);

        desktop.setActive(viewer);
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.last().at(0).value<RunningApp>().id, QStringLiteral("kestrumtest-viewer"));

        // Another window of the same application is no switch; the next application is.
        desktop.setActive(editorDialog);
        QVERIFY(activated.wait(5000));
        desktop.setActive(editor);
        desktop.setActive(viewer);
        // Viewer, editor through its dialog, viewer again: three signals. The step from the dialog
        // to the editor's main window adds none.
        QTRY_COMPARE(activated.count(), 3);
        // A signal too many could still be on its way when the count first reaches three.
        QTest::qWait(50);
        QCOMPARE(activated.count(), 3);
        QCOMPARE(activated.at(1).at(0).value<RunningApp>().id, QStringLiteral("org.kestrumtest.Editor"));
        QCOMPARE(activated.at(1).at(0).value<RunningApp>().pid, 4242);

        desktop.setActive(XCB_NONE);
        QVERIFY(activated.wait(5000));
        // Losing the active window is announced too, with an application whose id is empty.
        QCOMPARE(activated.last().at(0).value<RunningApp>().id, QString());
    }

    void hostOfProcessIsTheNearestAncestorWithAWindow()
    {
        // This test process runs a shell that runs a sleep.
        auto shell = startSleeper({}, QStringLiteral("sleep 30 & echo $!; wait"));
        QVERIFY(shell->waitForReadyRead(5000));
        const qint64 sleeper = shell->readLine().trimmed().toLongLong();
        QVERIFY(sleeper > 0);

        DesktopStandIn desktop;
        // The chain upward is sleep, shell, this test process; each of the three gets a window of
        // a different application.
        const xcb_window_t terminal = desktop.window("term", "Term", ::getpid());
        const xcb_window_t editor = desktop.window("tedit", "Tedit", shell->processId());
        const xcb_window_t unlisted = desktop.window("viewer", "kestrumtest-viewer", sleeper);
        Q_UNUSED(unlisted); // a window the window manager does not list belongs to no application
        desktop.setClients({terminal, editor});

        X11Workspace workspace(clock);
        // The sleeper's own window is not in the client list, so the search goes on to its parent,
        // the shell.
        QCOMPARE(workspace.hostOfProcess(sleeper)->id, QStringLiteral("org.kestrumtest.Editor"));
        // A process with a listed window is its own host.
        QCOMPARE(workspace.hostOfProcess(shell->processId())->id, QStringLiteral("org.kestrumtest.Editor"));
        desktop.setClients({terminal});
        // With the editor off the list, the search passes the shell and ends at this process. No
        // event loop has run since setClients(), so the new list must be seen at once.
        QCOMPARE(workspace.hostOfProcess(sleeper)->id, QStringLiteral("Term"));
        // Neither process 1 nor the invalid pid 0 leads to a listed window.
        QCOMPARE(workspace.hostOfProcess(1), std::nullopt);
        QCOMPARE(workspace.hostOfProcess(0), std::nullopt);

        ::kill(pid_t(sleeper), SIGKILL);
    }

    void runningApplicationsAndActivation()
    {
        DesktopStandIn desktop;
        const xcb_window_t editorBack = desktop.window("tedit", "Tedit", 100);
        const xcb_window_t tool = desktop.window("mytool", "MyTool", 200);
        const xcb_window_t editorFront = desktop.window("tedit", "Tedit", 100);
        const xcb_window_t otherEditor = desktop.window("tedit", "Tedit", 300);
        const xcb_window_t panel = desktop.window("panel", "Panel", 400);
        // Docks and windows that skip the taskbar are in the client list, yet must not appear
        // among the running applications.
        desktop.setNumbers(panel, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {desktop.atom("_NET_WM_WINDOW_TYPE_DOCK")});
        const xcb_window_t hidden = desktop.window("helper", "Helper", 500);
        desktop.setNumbers(hidden, "_NET_WM_STATE", XCB_ATOM_ATOM, {desktop.atom("_NET_WM_STATE_SKIP_TASKBAR")});
        // From the top down this reads pid 100, 500, 400, 200, 300, 100. The editor's process 100
        // thus has both the topmost and the lowest window.
        desktop.setClients({editorBack, otherEditor, tool, panel, hidden, editorFront});
        desktop.setActive(tool);

        X11Workspace workspace(clock);
        QList<qint64> pids;
        // The id is asked for in capitals, as case must not matter.
        for (const RunningApp& app : workspace.running(QStringLiteral("ORG.KESTRUMTEST.EDITOR")))
            pids.append(app.pid);
        QCOMPARE(pids, (QList<qint64>{100, 300})); // one per process, top first
        QStringList ids;
        for (const RunningApp& app : workspace.runningApps())
            ids.append(app.id);
        // Editor 100, tool 200, editor 300: the second editor process has its own entry, while the
        // lowest window of process 100 adds none.
        QCOMPARE(ids, (QStringList{QStringLiteral("org.kestrumtest.Editor"), QStringLiteral("MyTool"),
                                   QStringLiteral("org.kestrumtest.Editor")}));

        // Must come before activate(): the server hands an event only to clients that have
        // selected it when it is sent.
        desktop.redirectRoot(true);
        QVERIFY(workspace.activate(QStringLiteral("org.kestrumtest.editor")));
        const auto message = desktop.clientMessage();
        desktop.redirectRoot(false);
        QVERIFY(message);
        QCOMPARE(message->type, desktop.atom("_NET_ACTIVE_WINDOW"));
        // Three windows belong to the editor's id; the topmost is the one to raise.
        QCOMPARE(message->window, editorFront);
        // In the EWMH request the first value is the source, where 2 stands for a direct user
        // action, and the third is the requester's active window, here the tool's.
        QCOMPARE(message->data.data32[0], 2u);
        QCOMPARE(message->data.data32[2], tool);
        // With no window of that id there is nothing to ask for, and the caller is told so.
        QVERIFY(!workspace.activate(QStringLiteral("org.kestrumtest.Missing")));
    }
};

KESTRUM_TEST_MAIN_X11(X11WorkspaceTest)
#include "tst_x11workspace.moc"
