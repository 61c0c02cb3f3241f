// What a resting Kestrum costs: Kestrum, CopyQ (another clipboard utility that runs all day)
// and `sleep` (the floor) at rest side by side for 20 seconds on a private Xvfb, once without a
// window manager and once under openbox (a small EWMH one, started by the benchmark). Reports
// each one's CPU time from the scheduler (nanoseconds) and in the kernel's own ticks
// (utime + stime, as `top` counts them), its child processes included, and its memory.
// Then, without the window manager, as long again with a coding agent at work in the wings
// (its orb spinning), and again once the agent has stopped, which must cost what rest does;
// last, the home tab held open from its shortcut, with nothing playing and with a paused track.
//   bench_idle_cost [seconds]
// CopyQ and openbox come from `make bench`'s own set-up; a run without them says so and
// measures what it can.

#include "FakeMprisPlayer.h"
#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "agents/AgentHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Usage
{
    double cpuMs = 0;  // user + system, from the scheduler
    long ticks = 0;    // user + system, in clock ticks
    double rssMiB = 0; // resident now
};

// The process and every process below it (CopyQ watches the clipboard from a child).
QList<qint64> family(qint64 pid)
{
    QList<qint64> members{pid};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (int i = 0; i < members.size(); ++i) {
        for (const QString& entry : entries) {
            bool numeric = false;
            const qint64 candidate = entry.toLongLong(&numeric);
            if (!numeric || members.contains(candidate))
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.value(1).toLongLong() == members.at(i))
                members.append(candidate);
        }
    }
    return members;
}

Usage usageOf(qint64 pid)
{
    Usage result;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            result.cpuMs += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        result.ticks = fields.value(11).toLong() + fields.value(12).toLong(); // utime, stime
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                result.rssMiB = parts[1].toDouble() / 1024;
        }
    }
    return result;
}

Usage familyUsage(qint64 pid)
{
    Usage total;
    for (qint64 member : family(pid)) {
        const Usage one = usageOf(member);
        total.cpuMs += one.cpuMs;
        total.ticks += one.ticks;
        total.rssMiB += one.rssMiB;
    }
    return total;
}

// Whether a window manager that reports the active window runs on the display.
bool managerRuns(const QString& display)
{
    xcb_connection_t* c = xcb_connect(qPrintable(display), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
    bool found = false;
    if (atom && atom->atom) {
        auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        found = reply && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
    }
    std::free(atom);
    xcb_disconnect(c);
    return found;
}

// Runs one hook of Claude Code's as the agent does: the command the installer wrote for the
// event, through /bin/sh, the event's JSON on standard input.
bool postHook(const QString& event, const QByteArray& payload)
{
    const QString command = AgentHooks::installedCommands(Agent::claude).value(event);
    QProcess hook;
    hook.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (command.isEmpty() || !hook.waitForStarted(5000))
        return false;
    hook.write(payload);
    hook.closeWriteChannel();
    return hook.waitForFinished(5000) && hook.exitCode() == 0;
}

// The two agent phases: `seconds` of a working agent's orb, posted through the hook script
// Kestrum wrote for its own port, then as long again after the agent's "Stop".
bool agentPhases(qint64 pid, int seconds, double restCpuMs)
{
    QFile script(AgentHooks::scriptPath());
    const QByteArray text = script.open(QIODevice::ReadOnly) ? script.readAll() : QByteArray();
    const qsizetype at = text.indexOf("http://127.0.0.1:");
    const QByteArray port = at < 0 ? QByteArray() : text.mid(at + 17).split('/').value(0);
    if (port.isEmpty() || port.toInt() == AgentHooks::listenerPort) {
        std::fprintf(stderr, "bench_idle_cost: the hook script does not post to Kestrum's own port\n");
        return false;
    }
    const QByteArray session = R"("session_id":"b3c1f0d2-7e4a-4c19-9a55-0f2d8e6b1a73","cwd":"/work/kestrum")";
    if (!postHook(QStringLiteral("PreToolUse"),
                  "{" + session + R"(,"hook_event_name":"PreToolUse","tool_name":"Edit",)"
                                  R"("tool_input":{"file_path":"/work/kestrum/src/shell/LiveContent.cpp"}})")) {
        std::fprintf(stderr, "bench_idle_cost: the PreToolUse hook did not run\n");
        return false;
    }
    QThread::msleep(1500); // the wings grow and settle
    const Usage workStart = usageOf(pid);
    QThread::sleep(seconds);
    const Usage workEnd = usageOf(pid);

    if (!postHook(QStringLiteral("Stop"), "{" + session + R"(,"hook_event_name":"Stop"})")) {
        std::fprintf(stderr, "bench_idle_cost: the Stop hook did not run\n");
        return false;
    }
    QThread::msleep(9000); // the finish toast shows for 7 s
    const Usage stopStart = usageOf(pid);
    QThread::sleep(seconds);
    const Usage stopEnd = usageOf(pid);

    const double working = workEnd.cpuMs - workStart.cpuMs;
    const double stopped = stopEnd.cpuMs - stopStart.cpuMs;
    std::printf("\nAn agent at work, its events posted through the hook script to port %s\n", port.constData());
    std::printf("%-22s %12s %12s %10s\n", "phase", "cpu ms", "% of core", "rss MiB");
    std::printf("%-22s %12.2f %12.4f %10s\n", "rest (above)", restCpuMs, restCpuMs / (seconds * 10.0), "");
    std::printf("%-22s %12.2f %12.4f %10.1f\n", "agent working (orb)", working, working / (seconds * 10.0),
                workEnd.rssMiB);
    std::printf("%-22s %12.2f %12.4f %10.1f\n", "after Stop", stopped, stopped / (seconds * 10.0), stopEnd.rssMiB);
    return true;
}

// The home tab held open (Ctrl+Alt+1) for `seconds` with nothing playing, then as long again
// with a paused track on the card; the notch closes again afterwards.
bool homePhases(qint64 pid, const QString& busAddress, int seconds, double restCpuMs)
{
    const auto key = [](const QString& keys) {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                             keys}) == 0;
    };
    const auto measure = [pid, seconds] {
        const Usage start = usageOf(pid);
        QThread::sleep(seconds);
        const Usage end = usageOf(pid);
        return std::pair(end.cpuMs - start.cpuMs, end.rssMiB);
    };
    if (!key(QStringLiteral("ctrl+alt+1"))) {
        std::fprintf(stderr, "bench_idle_cost: xdotool could not press Ctrl+Alt+1\n");
        return false;
    }
    QThread::msleep(1500); // the notch opens and settles
    const auto [empty, emptyRss] = measure();

    FakeMprisPlayer player(QStringLiteral("org.mpris.MediaPlayer2.vlc"));
    player.play(FakeMprisPlayer::track(QStringLiteral("Northern Lights"), {QStringLiteral("The Quiet Hours")},
                                       qlonglong(245) * 1000000),
                QStringLiteral("Paused"));
    player.setPosition(qlonglong(97) * 1000000);
    if (!player.start(busAddress)) {
        std::fprintf(stderr, "bench_idle_cost: could not start a media player on the private bus\n");
        return false;
    }
    QThread::msleep(3000); // the next poll finds it
    const int polls = player.callCount(QStringLiteral("GetAll"));
    const auto [paused, pausedRss] = measure();
    key(QStringLiteral("Escape"));

    std::printf("\nThe home tab held open from its shortcut\n");
    std::printf("%-22s %12s %12s %10s\n", "phase", "cpu ms", "% of core", "rss MiB");
    std::printf("%-22s %12.2f %12.4f %10s\n", "closed (rest, above)", restCpuMs, restCpuMs / (seconds * 10.0), "");
    std::printf("%-22s %12.2f %12.4f %10.1f\n", "open, nothing playing", empty, empty / (seconds * 10.0), emptyRss);
    std::printf("%-22s %12.2f %12.4f %10.1f\n", "open, a paused track", paused, paused / (seconds * 10.0), pausedRss);
    if (polls == 0) {
        std::fprintf(stderr, "bench_idle_cost: Kestrum never asked the player for its track\n");
        return false;
    }
    return true;
}

struct Contender
{
    const char* name;
    QString program;
    QStringList arguments;
    std::unique_ptr<QProcess> process;
    Usage start;
    Usage end;
};

// One rest, with or without a window manager; `then` measures more while Kestrum still runs
// (given its process and what rest cost it). False when Kestrum died or `then` failed.
bool rest(int seconds, bool withManager, const QString& copyq,
          const std::function<bool(qint64 pid, double restCpuMs)>& then = {})
{
    constexpr int kWarmUpMs = 3000; // start-up is not rest
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "bench_idle_cost: could not start Xvfb\n");
        return false;
    }
    std::unique_ptr<QProcess> manager;
    if (withManager) {
        manager = std::make_unique<QProcess>();
        manager->setProgram(QStringLiteral("openbox"));
        manager->setArguments({QStringLiteral("--sm-disable")});
        manager->setStandardOutputFile(QProcess::nullDevice());
        manager->setStandardErrorFile(QProcess::nullDevice());
        manager->start();
        for (int i = 0; i < 100 && !managerRuns(xvfb.display()); ++i)
            QThread::msleep(50);
        if (!managerRuns(xvfb.display())) {
            std::fprintf(stderr, "bench_idle_cost: openbox did not start\n");
            return false;
        }
    }

    std::vector<Contender> contenders;
    contenders.push_back({"kestrum", QStringLiteral(KESTRUM_APP), {}, nullptr, {}, {}});
    if (!copyq.isEmpty())
        contenders.push_back({"copyq", copyq, {}, nullptr, {}, {}});
    contenders.push_back({"sleep", QStringLiteral("sleep"), {QString::number(seconds + kWarmUpMs / 1000 + 5)},
                          nullptr, {}, {}});
    for (Contender& contender : contenders) {
        contender.process = std::make_unique<QProcess>();
        contender.process->setProgram(contender.program);
        contender.process->setArguments(contender.arguments);
        contender.process->setStandardOutputFile(QProcess::nullDevice());
        contender.process->setStandardErrorFile(QProcess::nullDevice());
        contender.process->start();
        if (!contender.process->waitForStarted()) {
            std::fprintf(stderr, "bench_idle_cost: could not start %s\n", qPrintable(contender.program));
            return false;
        }
    }
    QThread::msleep(kWarmUpMs);
    for (Contender& contender : contenders)
        contender.start = familyUsage(contender.process->processId());
    QThread::sleep(seconds);
    for (Contender& contender : contenders)
        contender.end = familyUsage(contender.process->processId());
    const bool alive = contenders.front().process->state() == QProcess::Running;

    std::printf("\n%s, %d s at rest after %d s of start-up:\n", withManager ? "under openbox" : "no window manager",
                seconds, kWarmUpMs / 1000);
    std::printf("  %-8s %12s %8s %9s\n", "process", "cpu ms", "ticks", "rss MiB");
    for (const Contender& contender : contenders) {
        std::printf("  %-8s %12.2f %8ld %9.1f\n", contender.name, contender.end.cpuMs - contender.start.cpuMs,
                    contender.end.ticks - contender.start.ticks, contender.end.rssMiB);
    }
    if (contenders.size() == 3) {
        const long kestrumTicks = contenders[0].end.ticks - contenders[0].start.ticks;
        const long copyqTicks = contenders[1].end.ticks - contenders[1].start.ticks;
        std::printf("  kestrum %s copyq in ticks (%ld vs %ld)\n", kestrumTicks <= copyqTicks ? "<=" : ">", kestrumTicks,
                    copyqTicks);
    }

    const bool more = !then || then(contenders.front().process->processId(),
                                    contenders.front().end.cpuMs - contenders.front().start.cpuMs);

    for (Contender& contender : contenders) {
        contender.process->terminate();
        if (!contender.process->waitForFinished(3000))
            contender.process->kill();
        contender.process->waitForFinished(3000);
    }
    if (manager) {
        manager->terminate();
        manager->waitForFinished(3000);
    }
    return alive && more;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    TestEnvironment home; // Kestrum's and CopyQ's settings and files stay in a temporary folder
    qputenv("KESTRUM_LISTENER_PORT", "0"); // any free port: the user's Kestrum may hold its own
    PrivateBus bus;       // and it talks to no one on the user's session bus
    if (!bus.start()) {
        std::fprintf(stderr, "bench_idle_cost: could not start a private D-Bus daemon\n");
        return 1;
    }
    // Claude Code connected beforehand: Kestrum's start-up writes the script for its own port.
    if (AgentHooks::rewrite(Agent::claude, true)) {
        std::fprintf(stderr, "bench_idle_cost: could not connect Claude Code's hooks\n");
        return 1;
    }
    const QString copyq = QStandardPaths::findExecutable(QStringLiteral("copyq"));
    const bool openbox = !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
    if (copyq.isEmpty() || !openbox)
        std::printf("copyq or openbox is missing (make bench installs both): measuring without them\n");

    bool alive = rest(seconds, false, copyq, [&](qint64 pid, double restCpuMs) {
        const bool agents = agentPhases(pid, seconds, restCpuMs);
        return homePhases(pid, bus.address(), seconds, restCpuMs) && agents;
    });
    if (openbox)
        alive = rest(seconds, true, copyq) && alive;
    return alive ? 0 : 1;
}
