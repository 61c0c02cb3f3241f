/*
 * Guards against a second running copy with a lock file held for as long as this object lives.
 * Callers try acquire() first and read whyNot() only after it returns false.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance()
    : SingleInstance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                     QStringLiteral("/kestrum.lock"))
{}

SingleInstance::SingleInstance(const QString& lockPath)
    : m_path(lockPath), m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Never stale by age: only a lock whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    // QLockFile refuses to lock twice from one object, so a repeated call is answered by
    // isLocked(). The zero timeout makes a contested lock fail at once instead of waiting.
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return true;
    qint64 pid = 0;
    QString host;
    QString application;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        // The holder's details may be unreadable, in which case the message omits the process
        // number.
        if (m_lock->getLockInfo(&pid, &host, &application))
            m_why = QStringLiteral("Kestrum is already running (process %1), so this one quits.").arg(pid);
        else
            m_why = QStringLiteral("Kestrum is already running, so this one quits.");
        break;
    case QLockFile::PermissionError:
        m_why = QStringLiteral("Kestrum can't create its lock file %1, so it does not start.")
                    .arg(QDir::toNativeSeparators(m_path));
        break;
    default:
        m_why = QStringLiteral("Kestrum can't take its lock file %1, so it does not start.")
                    .arg(QDir::toNativeSeparators(m_path));
        break;
    }
    return false;
}
