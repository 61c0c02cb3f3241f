/*
 * Passes list snapshots from the caller to one worker thread through a single slot, m_next,
 * guarded by m_mutex. save() fills the slot and wakes run(), which empties it, encodes and writes
 * with the lock released, then signals m_idle for flush(). Failed bytes stay in m_failed until a
 * newer snapshot replaces them or flush() retries them.
 */
#include "clipboard/HistoryWriter.h"

HistoryWriter::HistoryWriter(QString name)
    : m_file(std::move(name)), m_thread(QThread::create([this] { run(); }))
{
    m_thread->setObjectName(QStringLiteral("kestrum.clipboard"));
    m_thread->start();
}

HistoryWriter::~HistoryWriter()
{
    flush();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread->wait();
}

void HistoryWriter::save(QList<Clip> snapshot)
{
    {
        std::lock_guard lock(m_mutex);
        // Three saves during one slow write leave only the third waiting and add two to m_skipped.
        if (m_next)
            ++m_skipped;
        m_next = std::move(snapshot);
        m_failed.reset(); // the newer snapshot carries that change too
    }
    m_wake.notify_one();
}

bool HistoryWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // An empty slot is not enough: run() clears m_next before it writes, and m_busy covers that
    // gap.
    m_idle.wait(lock, [this] { return !m_next && !m_busy; });
    if (!m_failed)
        return true;
    // Once more, here: the disk may have room again by now.
    m_busy = true;
    const QByteArray bytes = std::move(*m_failed);
    m_failed.reset();
    lock.unlock();
    const bool saved = m_file.write(bytes);
    lock.lock();
    m_busy = false;
    if (saved)
        ++m_written;
    else if (!m_next)
        m_failed = bytes;
    m_idle.notify_all();
    return saved;
}

int HistoryWriter::written() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

int HistoryWriter::skipped() const
{
    std::lock_guard lock(m_mutex);
    return m_skipped;
}

void HistoryWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A waiting snapshot is still taken when stopping, so the thread ends only with the slot
        // empty.
        m_wake.wait(lock, [this] { return m_stopping || m_next; });
        if (!m_next)
            return; // stopping, nothing left to write
        QList<Clip> snapshot = std::move(*m_next);
        m_next.reset();
        m_busy = true;
        lock.unlock();
        const QByteArray bytes = m_file.encode(snapshot);
        snapshot = {}; // the list is the main thread's alone again
        const bool saved = m_file.write(bytes);
        lock.lock();
        m_busy = false;
        if (saved)
            ++m_written;
        else if (!m_next)
            m_failed = bytes;
        m_idle.notify_all();
    }
}
