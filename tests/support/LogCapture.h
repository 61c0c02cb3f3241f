#pragma once

#include <QStringList>
#include <QtGlobal>

// Records every log message while it exists (they still reach the previous handler).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    QStringList lines() const;
    // Lines that start with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const;
    void clear();

private:
    QtMessageHandler m_previous;
};
