/*
 * Ties helper processes to the life of the test process through the kernel's parent-death signal,
 * ends them in two stages and reads their output a line at a time.
 */
#include "TiedChild.h"

#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

std::unique_ptr<QProcess> startTiedChild(const QString& program, const QStringList& arguments,
                                         const QProcessEnvironment& environment)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Taken before the fork, so that the child can tell its real parent from the process that
    // adopts it.
    const pid_t parent = ::getpid();
    child->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) // the parent died before the line above took effect
            ::_exit(1);
    });
    child->start(program, arguments);
    // On failure the QProcess is destroyed here and the caller gets null.
    if (!child->waitForStarted(10000))
        return nullptr;
    return child;
}

void stopTiedChild(std::unique_ptr<QProcess>& child)
{
    if (!child)
        return;
    if (child->state() != QProcess::NotRunning) {
        child->terminate();
        if (!child->waitForFinished(3000)) {
            child->kill();
            child->waitForFinished(3000);
        }
    }
    child.reset();
}

QByteArray readLineFrom(QProcess& child, int timeoutMs)
{
    // One deadline for the whole loop: output arriving in pieces does not restart the time.
    const QDeadlineTimer deadline(timeoutMs);
    while (!child.canReadLine()) {
        if (child.state() != QProcess::Running || deadline.hasExpired())
            return {};
        child.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return child.readLine();
}
