/*
 * Installs a Qt message handler that appends each message to a list and passes it on to the
 * handler it replaced. The handler is a plain function, so its state sits at file level, shared by
 * all captures, and a mutex guards the list because messages can come from several threads.
 */
#include "LogCapture.h"

#include <QMutex>

namespace {
QMutex mutex;
QStringList captured;
QtMessageHandler chained = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // Released before the chained handler runs, so the mutex is not held during its work.
        QMutexLocker lock(&mutex);
        captured.append(message);
    }
    if (chained)
        chained(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    clear();
    m_previous = qInstallMessageHandler(record);
    chained = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    chained = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

QStringList LogCapture::linesStartingWith(const QString& prefix) const
{
    QStringList matching;
    for (const QString& line : lines()) {
        if (line.startsWith(prefix))
            matching.append(line);
    }
    return matching;
}

void LogCapture::clear()
{
    QMutexLocker lock(&mutex);
    captured.clear();
}
