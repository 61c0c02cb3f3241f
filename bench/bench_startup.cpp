// Start-up time: from starting the process to its first window being mapped on the X server,
// Kestrum (its notch panel) beside a minimal Qt program that shows one plain window, in the
// same run, on the same private X server. Each is started several times; the median and the
// fastest run are reported, with the time each of Kestrum's start-up steps took (from the marks
// it logs when KESTRUM_STARTUP_TIMES is set).
#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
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

qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Kestrum's own marks ("Kestrum start-up: <step> <ns>"), as milliseconds since `startNs`.
std::vector<std::pair<std::string, double>> marks(const QByteArray& log, qint64 startNs)
{
    std::vector<std::pair<std::string, double>> steps;
    for (const QByteArray& line : log.split('\n')) {
        static const QByteArray prefix = "Kestrum start-up: ";
        if (!line.startsWith(prefix))
            continue;
        const qsizetype space = line.lastIndexOf(' ');
        const std::string step = line.mid(prefix.size(), space - prefix.size()).toStdString();
        steps.emplace_back(step, double(line.mid(space + 1).toLongLong() - startNs) / 1e6);
    }
    return steps;
}

struct Run
{
    double mapped = -1; // ms from the start to the map
    std::vector<std::pair<std::string, double>> steps;
};

// Milliseconds from the start of `program` to the map of its first top-level window (a dock
// window when `dockOnly`); negative when it did not show one in time.
Run timeToMap(xcb_connection_t* c, xcb_window_t root, const QString& program, bool dockOnly)
{
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    while (xcb_generic_event_t* stale = xcb_poll_for_event(c))
        std::free(stale);

    QProcess process;
    process.setProgram(program);
    process.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRUM_STARTUP_TIMES"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    const qint64 startNs = monotonicNs();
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
    return {mapped, marks(process.readAllStandardError(), startNs)};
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
    // A desktop session's runtime folder (/run/user/<uid>) is in memory; the single-instance
    // lock Kestrum takes there at start is synced, which on a disk would cost what no user pays.
    QTemporaryDir runtime(QStringLiteral("/dev/shm/kestrum-bench-XXXXXX"));
    if (runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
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
    std::vector<std::string> order; // Kestrum's steps as the first run marked them
    std::map<std::string, std::vector<double>> stepTimes; // ms each step took, per run
    std::vector<double> afterLaunch;                       // from the last mark to the map
    std::map<std::string, int> mappedDuring;               // the step whose end came after the map
    std::vector<double> intoStep;                          // from the start of that step to the map
    std::vector<double> minimalShow;                       // the minimal window: from its last mark to the map
    std::map<std::string, std::vector<double>> minimalSteps;
    // One start of each first, so both find the shared libraries in the page cache.
    timeToMap(c, root, QStringLiteral(KESTRUM_APP), true);
    timeToMap(c, root, QStringLiteral(MINIMAL_APP), false);
    for (int i = 0; i < runs; ++i) {
        const Run run = timeToMap(c, root, QStringLiteral(KESTRUM_APP), true);
        kestrum.push_back(run.mapped);
        double previous = 0;
        for (const auto& [step, at] : run.steps) {
            if (!stepTimes.count(step))
                order.push_back(step);
            stepTimes[step].push_back(at - previous);
            previous = at;
        }
        if (!run.steps.empty() && run.mapped >= 0) {
            afterLaunch.push_back(run.mapped - run.steps.back().second);
            std::string during = "the event loop";
            double start = 0;
            for (const auto& [step, at] : run.steps) {
                if (at >= run.mapped) {
                    during = step;
                    break;
                }
                start = at;
            }
            ++mappedDuring[during];
            intoStep.push_back(run.mapped - start);
        }
        const Run floor = timeToMap(c, root, QStringLiteral(MINIMAL_APP), false);
        minimal.push_back(floor.mapped);
        if (!floor.steps.empty() && floor.mapped >= 0)
            minimalShow.push_back(floor.mapped - floor.steps.back().second);
        previous = 0;
        for (const auto& [step, at] : floor.steps) {
            minimalSteps[step].push_back(at - previous);
            previous = at;
        }
    }
    const Summary k = summarize(kestrum);
    const Summary m = summarize(minimal);
    std::printf("start to first window mapped, %d runs each (median, fastest):\n", runs);
    std::printf("  kestrum (notch panel)      %8.1f ms  %8.1f ms\n", k.median, k.fastest);
    std::printf("  minimal Qt window          %8.1f ms  %8.1f ms\n", m.median, m.fastest);
    if (m.median > 0)
        std::printf("  ratio (medians)            %8.2f\n", k.median / m.median);
    std::printf("\nkestrum's steps (median ms of each; \"main\" is from the start of the process):\n");
    for (const std::string& step : order)
        std::printf("  %-46s %7.2f\n", step.c_str(), summarize(stepTimes[step]).median);
    // Negative when the map came before the last mark.
    std::sort(afterLaunch.begin(), afterLaunch.end());
    if (!afterLaunch.empty())
        std::printf("  %-46s %7.2f\n", "from the last mark to the map", afterLaunch[afterLaunch.size() / 2]);
    std::printf("\nthe panel was mapped during (runs):\n");
    for (const auto& [step, count] : mappedDuring)
        std::printf("  %-46s %7d\n", step.c_str(), count);
    std::printf("  %-46s %7.2f\n", "from that step's start to the map (median ms)", summarize(intoStep).median);
    std::printf("\nthe minimal window's steps:\n");
    for (const char* step : {"main", "application"})
        std::printf("  %-46s %7.2f\n", step, summarize(minimalSteps[step]).median);
    std::printf("  %-46s %7.2f\n", "from the application to the map", summarize(minimalShow).median);
    xcb_disconnect(c);
    return k.median < 0 || m.median < 0 ? 1 : 0;
}
