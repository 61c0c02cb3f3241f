#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <memory>

// Starts a helper program (an X server, a bus daemon...) as a child that the kernel stops when
// the test process dies, so a crashed or timed-out test leaves nothing running behind it.
// Its standard output is readable; its standard error goes to the test's.
std::unique_ptr<QProcess> startTiedChild(const QString& program, const QStringList& arguments,
                                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// Stops the child (SIGTERM, then SIGKILL) and forgets it.
void stopTiedChild(std::unique_ptr<QProcess>& child);
// One line of the child's output, without waiting longer than `timeoutMs`; empty on failure.
QByteArray readLineFrom(QProcess& child, int timeoutMs);
