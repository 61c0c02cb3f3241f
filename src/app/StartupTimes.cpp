#include "app/StartupTimes.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>

void StartupTimes::mark(const char* step)
{
    static const bool wanted = qEnvironmentVariableIsSet("KESTRUM_STARTUP_TIMES");
    if (!wanted)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Straight to standard error: the log's own formatting is not what is being measured.
    std::fprintf(stderr, "Kestrum start-up: %s %lld\n", step, qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
}
