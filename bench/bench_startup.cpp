// Start-up time: from starting the process to its first window being mapped on the X server,
// Kestrum (its notch panel) beside a minimal Qt program that shows one plain window, in the
// same run, on the same private X server. Each is started several times; the median and the
// fastest run are reported.
#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

bool isDock(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, xcb_atom_t dock)
{
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, type, XCB_ATOM_ATOM, 0, 8), nullptr);
    bool found = false;
    if (reply) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            found = found || atoms[i] == dock;
        std::free(reply);
    }
    return found;
}

// Milliseconds from the start of `program` to the map of its first top-level window (a dock
// window when `dockOnly`); negative when it did not show one in time.
double timeToMap(xcb_connection_t* c, xcb_window_t root, const QString& program, bool dockOnly)
{
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    while (xcb_generic_event_t* stale = xcb_poll_for_event(c))
        std::free(stale);

    QProcess process;
    process.setProgram(program);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    double mapped = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped < 0 && timer.elapsed() < 20000) {
        ::poll(&fd, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == root && (!dockOnly || isDock(c, map->window, type, dock)))
                    mapped = double(timer.nsecsElapsed()) / 1e6;
            }
            std::free(event);
        }
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return mapped;
}

struct Summary
{
    double median = -1;
    double fastest = -1;
};

Summary summarize(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    if (runs.empty() || runs.front() < 0)
        return {};
    return {runs[runs.size() / 2], runs.front()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    TestEnvironment home; // Kestrum's settings, files and lock stay in a temporary folder
    qputenv("KESTRUM_LISTENER_PORT", "0");
    PrivateBus bus;
    XvfbServer xvfb;
    if (!bus.start() || !xvfb.start()) {
        std::fprintf(stderr, "bench_startup: could not start a private D-Bus daemon and Xvfb\n");
        return 1;
    }
    xcb_connection_t* c = xcb_connect(qPrintable(xvfb.display()), nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<double> kestrum, minimal;
    // One start of each first, so both find the shared libraries in the page cache.
    timeToMap(c, root, QStringLiteral(KESTRUM_APP), true);
    timeToMap(c, root, QStringLiteral(MINIMAL_APP), false);
    for (int i = 0; i < runs; ++i) {
        kestrum.push_back(timeToMap(c, root, QStringLiteral(KESTRUM_APP), true));
        minimal.push_back(timeToMap(c, root, QStringLiteral(MINIMAL_APP), false));
    }
    const Summary k = summarize(kestrum);
    const Summary m = summarize(minimal);
    std::printf("start to first window mapped, %d runs each (median, fastest):\n", runs);
    std::printf("  kestrum (notch panel)      %8.1f ms  %8.1f ms\n", k.median, k.fastest);
    std::printf("  minimal Qt window          %8.1f ms  %8.1f ms\n", m.median, m.fastest);
    xcb_disconnect(c);
    return k.median < 0 || m.median < 0 ? 1 : 0;
}
