// Runs Kestrum at rest for 20 seconds under a private Xvfb and reports the CPU time and the
// resident memory it used, beside `sleep` measured the same way in the same run as the floor.
// Then the same length with a coding agent at work in the wings (its orb spinning), and again
// once the agent has stopped, which must cost what rest does. Last, the home tab held open from
// its shortcut, with nothing playing and with a paused track.
//   bench_idle_cost [seconds]

#include "FakeMprisPlayer.h"
#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "agents/AgentHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

struct Usage
{
    double cpuMs = 0;    // user + system
    double rssMiB = 0;   // resident now
    double peakMiB = 0;  // highest resident
};

Usage usage(qint64 pid)
{
    Usage result;
    // Nanoseconds on the CPU per thread: far finer than the clock ticks of /proc/<pid>/stat.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            result.cpuMs += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                result.rssMiB = parts[1].toDouble() / 1024;
            if (parts.size() >= 2 && parts[0] == "VmHWM:")
                result.peakMiB = parts[1].toDouble() / 1024;
        }
    }
    return result;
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
    const Usage workStart = usage(pid);
    QThread::sleep(seconds);
    const Usage workEnd = usage(pid);

    if (!postHook(QStringLiteral("Stop"), "{" + session + R"(,"hook_event_name":"Stop"})")) {
        std::fprintf(stderr, "bench_idle_cost: the Stop hook did not run\n");
        return false;
    }
    QThread::msleep(9000); // the finish toast shows for 7 s
    const Usage stopStart = usage(pid);
    QThread::sleep(seconds);
    const Usage stopEnd = usage(pid);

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
        const Usage start = usage(pid);
        QThread::sleep(seconds);
        const Usage end = usage(pid);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    constexpr int kWarmUpMs = 3000; // start-up is not rest

    TestEnvironment home; // Kestrum's settings and files stay in a temporary folder
    qputenv("KESTRUM_LISTENER_PORT", "0"); // any free port: the user's Kestrum may hold its own
    PrivateBus bus;       // and it talks to no one on the user's session bus
    if (!bus.start()) {
        std::fprintf(stderr, "bench_idle_cost: could not start a private D-Bus daemon\n");
        return 1;
    }
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "bench_idle_cost: could not start Xvfb\n");
        return 1;
    }

    // Claude Code connected beforehand: Kestrum's start-up writes the script for its own port.
    if (AgentHooks::rewrite(Agent::claude, true)) {
        std::fprintf(stderr, "bench_idle_cost: could not connect Claude Code's hooks\n");
        return 1;
    }

    QProcess kestrum;
    kestrum.setProgram(QStringLiteral(KESTRUM_APP));
    kestrum.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kestrum.setStandardOutputFile(QProcess::nullDevice());
    QProcess sleeper;
    sleeper.setProgram(QStringLiteral("sleep"));
    sleeper.setArguments({QString::number(seconds + kWarmUpMs / 1000 + 5)});
    kestrum.start();
    sleeper.start();
    if (!kestrum.waitForStarted() || !sleeper.waitForStarted()) {
        std::fprintf(stderr, "bench_idle_cost: could not start %s or sleep\n", KESTRUM_APP);
        return 1;
    }

    QThread::msleep(kWarmUpMs);
    const Usage kestrumStart = usage(kestrum.processId());
    const Usage sleepStart = usage(sleeper.processId());
    QThread::sleep(seconds);
    const Usage kestrumEnd = usage(kestrum.processId());
    const Usage sleepEnd = usage(sleeper.processId());
    const bool alive = kestrum.state() == QProcess::Running;

    std::printf("Idle cost over %d s under Xvfb %s (after %d s of start-up)\n", seconds,
                qPrintable(xvfb.display()), kWarmUpMs / 1000);
    std::printf("%-8s %14s %14s %10s %10s\n", "process", "start-up ms", "idle cpu ms", "rss MiB", "peak MiB");
    std::printf("%-8s %14.1f %14.2f %10.1f %10.1f\n", "kestrum", kestrumStart.cpuMs,
                kestrumEnd.cpuMs - kestrumStart.cpuMs, kestrumEnd.rssMiB, kestrumEnd.peakMiB);
    std::printf("%-8s %14.1f %14.2f %10.1f %10.1f\n", "sleep", sleepStart.cpuMs, sleepEnd.cpuMs - sleepStart.cpuMs,
                sleepEnd.rssMiB, sleepEnd.peakMiB);
    std::printf("kestrum idle: %.4f%% of one core\n", (kestrumEnd.cpuMs - kestrumStart.cpuMs) / (seconds * 10.0));
    const bool agents = agentPhases(kestrum.processId(), seconds, kestrumEnd.cpuMs - kestrumStart.cpuMs);
    const bool homeTab = homePhases(kestrum.processId(), bus.address(), seconds, kestrumEnd.cpuMs - kestrumStart.cpuMs);

    kestrum.terminate();
    sleeper.kill();
    if (!kestrum.waitForFinished(3000))
        kestrum.kill();
    sleeper.waitForFinished(3000);
    return alive && agents && homeTab ? 0 : 1;
}
