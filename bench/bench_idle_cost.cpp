// Runs Kestrum at rest for 20 seconds under a private Xvfb and reports the CPU time and the
// resident memory it used, beside `sleep` measured the same way in the same run as the floor.
//   bench_idle_cost [seconds]

#include "PrivateBus.h"
#include "TestEnvironment.h"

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

    kestrum.terminate();
    sleeper.kill();
    if (!kestrum.waitForFinished(3000))
        kestrum.kill();
    sleeper.waitForFinished(3000);
    return alive ? 0 : 1;
}
