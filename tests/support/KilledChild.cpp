/*
 * Forks a child to run the work, keeps the parent's event loop turning for the given time, then
 * kills the child and confirms from its wait status that SIGKILL ended it.
 */
#include "KilledChild.h"

#include <QTest>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

bool killedMidWay(const std::function<void()>& body, std::chrono::milliseconds after)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        body();
        std::_Exit(0); // never the parent's exit handlers
    }
    QTest::qWait(int(after.count()));
    ::kill(child, SIGKILL);
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
