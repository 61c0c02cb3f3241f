#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One Kestrum per user session: a second start would put a second notch on the screen and
// find the agents' port taken. The lock lives in the user's runtime folder and goes with the
// process, also when it crashes (a lock whose process is gone is taken over).
class SingleInstance
{
public:
    // "kestrum.lock" in $XDG_RUNTIME_DIR (Qt's runtime location).
    SingleInstance();
    explicit SingleInstance(const QString& lockPath);

    // True when this process now holds the lock.
    bool acquire();
    // Why acquire() failed, for the user: names the running process where known.
    QString whyNot() const { return m_why; }
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QString m_why;
};
