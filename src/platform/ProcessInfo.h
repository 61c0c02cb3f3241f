#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <optional>

// What /proc tells about a process of this machine.
namespace ProcessInfo {

// The parent's pid from /proc/<pid>/stat; none for a process that is gone or unreadable.
std::optional<qint64> parent(qint64 pid);
// The process's environment from /proc/<pid>/environ (readable only for the user's own
// processes); empty when unreadable.
QHash<QByteArray, QByteArray> environment(qint64 pid);

} // namespace ProcessInfo
