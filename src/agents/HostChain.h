#pragma once

#include <QList>
#include <QString>

// The hook script names the process that ran it, which is often a shell that exits as soon as
// the hook returns: before the main thread looks at an event post, it may be gone. So the
// listener notes that process's ancestry on arrival, while it is still whole, and the store
// looks for the host (the terminal or editor) along that chain.
namespace HostChain {

// For an `app` that is a process id: that id and its ancestors' ids, nearest first, separated by
// spaces. Any other `app` is returned as it is.
QString capture(const QString& app);
// The ids of a captured chain, nearest first; empty when `app` is not one.
QList<qint64> pids(const QString& app);

} // namespace HostChain
