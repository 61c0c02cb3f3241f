/*
 * Reads a process's parent and environment from its files under /proc. Both functions go through
 * `readProc`, where a file that cannot be opened reads as empty.
 */
#include "platform/ProcessInfo.h"

#include <QFile>

namespace {

QByteArray readProc(qint64 pid, const char* file)
{
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

} // namespace

namespace ProcessInfo {

std::optional<qint64> parent(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    // "pid (comm) state ppid ...": the command may hold spaces and parentheses, so the fields
    // are counted from the last ')'.
    const QByteArray stat = readProc(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // For "42 (my (x) app) S 7 1" the rest is "S 7 1": field 0 is the state and field 1 the
    // parent, 7.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 ppid = fields.at(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ppid;
}

QHash<QByteArray, QByteArray> environment(qint64 pid)
{
    QHash<QByteArray, QByteArray> variables;
    if (pid <= 0)
        return variables;
    for (const QByteArray& entry : readProc(pid, "environ").split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        // Cuts at the first '=', so "A=b=c" gives A the value "b=c". Entries without a name are
        // skipped, as is the empty piece after the final NUL; of duplicates the last one stays.
        if (equals > 0)
            variables.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return variables;
}

} // namespace ProcessInfo
