/*
 * Passes snapshots to a worker thread through a single slot, m_next. The mutex guards the slot,
 * the flags and the counters; m_wake tells the worker of work or of stopping, and m_idle tells
 * flush() that a write has ended. m_thread itself is used without the lock, so save() and the
 * destructor must not run at the same time.
 */
#include "core/SnapshotWriter.h"

#include "core/Storage.h"

#include <QThread>

SnapshotWriter::SnapshotWriter(QString name, QString thread)
    : m_name(std::move(name)), m_threadName(std::move(thread))
{}

SnapshotWriter::~SnapshotWriter()
{
    flush();
    if (!m_thread)
        return;
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread->wait();
}

void SnapshotWriter::save(Encode snapshot)
{
    {
        std::lock_guard lock(m_mutex);
        // If B and then C arrive while A is being written, B is skipped: two written, one skipped.
        if (m_next)
            ++m_skipped;
        m_next = std::move(snapshot);
        // The newer snapshot carries that change too.
        m_failed.reset();
        m_unencoded = false;
    }
    if (!m_thread) {
        // Started with the first change, not at launch.
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->setObjectName(m_threadName);
        m_thread->start();
    }
    m_wake.notify_one();
}

bool SnapshotWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // Passes at once when nothing was ever handed over.
    m_idle.wait(lock, [this] { return !m_next && !m_busy; });
    if (!m_failed)
        return !m_unencoded;
    // Once more, here: the disk may have room again by now.
    m_busy = true;
    const QByteArray bytes = std::move(*m_failed);
    m_failed.reset();
    lock.unlock();
    const bool saved = write(bytes);
    lock.lock();
    m_busy = false;
    if (saved)
        ++m_written;
    else if (!m_next)
        m_failed = bytes;
    m_idle.notify_all();
    return saved;
}

int SnapshotWriter::written() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

int SnapshotWriter::skipped() const
{
    std::lock_guard lock(m_mutex);
    return m_skipped;
}

bool SnapshotWriter::write(const QByteArray& bytes)
{
    return Storage::saveBytes(m_name, bytes);
}

void SnapshotWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A waiting snapshot is written even when stopping.
        m_wake.wait(lock, [this] { return m_stopping || m_next; });
        if (!m_next)
            return; // stopping, nothing left to write
        Encode snapshot = std::move(m_next);
        // A moved-from std::function may still test as full, which would make the loop take it
        // again.
        m_next = nullptr;
        m_busy = true;
        // Encoding and writing run unlocked, so save() need not wait for the disk.
        lock.unlock();
        const std::optional<QByteArray> bytes = snapshot();
        snapshot = nullptr; // what it shares is the store's alone again
        const bool saved = bytes && write(*bytes);
        lock.lock();
        m_busy = false;
        if (saved) {
            // A failure is recorded only when no newer snapshot waits, as that one replaces it.
            ++m_written;
        } else if (!m_next) {
            if (bytes)
                m_failed = *bytes;
            else
                m_unencoded = true;
        }
        // Sent after failures too, or flush() would go on waiting.
        m_idle.notify_all();
    }
}
