/*
 * Starts commands with posix_spawnp, collects their standard output through a pipe and reaps them
 * with wait4, which gives exit status and resource usage in one call. runAll repeats this over a
 * table and appends one Run per row and pass. useHome changes this process's own environment,
 * which run hands on through environ, so it has to be called before the runs it should affect.
 */
#include "ChildRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace ChildRun {

bool run(const std::vector<std::string>& args, Run& run)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return false;
    }
    std::string printed;
    char buffer[256];
    // The parent's write end is closed by now, so read reaches end of file once the child's side
    // closes. Reading before wait4 keeps a child that prints more than the pipe holds from
    // blocking forever.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    run.peakKb = usage.ru_maxrss;
    // A child that prints nothing leaves innerMs as it was, -1 in a fresh Run.
    if (!printed.empty())
        run.innerMs = std::atof(printed.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool runAll(std::vector<Row>& rows, int times)
{
    for (int i = 0; i < times; ++i) {
        // Rows are the inner loop, so two rows run as A, B, A, B and a slow drift of the machine
        // touches both alike.
        for (Row& row : rows) {
            Run measured;
            if (!run(row.args, measured)) {
                std::fprintf(stderr, "%s failed\n", row.name.c_str());
                return false;
            }
            row.runs.push_back(measured);
        }
    }
    return true;
}

void useHome(const QString& folder)
{
    qputenv("HOME", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
    const QString runtime = folder + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

std::string self()
{
    return QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).toStdString();
}

} // namespace ChildRun
