#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

// Writes one of Kestrum's files on a thread of its own, so that a change costs the main thread
// the hand-over of a snapshot and never a wait for the disk (every write ends with a sync).
// A snapshot is a function holding an immutable copy of the store's state (an implicitly
// shared list costs no copying) that turns it into the file's bytes; it runs on the writer's
// thread and is let go before the disk write. Snapshots are written at once, in the order they
// came, through the storage's atomic write and its ".bak" rule; one that a newer one replaced
// before its turn is skipped. A write that fails (a full disk) is made again with the next
// snapshot, and once more by flush(), which the stores call at quit and in their destructors.
class SnapshotWriter
{
public:
    // The file's bytes for one snapshot; none when it cannot be encoded.
    using Encode = std::function<std::optional<QByteArray>()>;

    // `name` is the file's name in Kestrum's folder; `thread` names the writer's thread, which
    // starts with the first snapshot.
    SnapshotWriter(QString name, QString thread);
    // Flushes, then stops the thread.
    ~SnapshotWriter();

    void save(Encode snapshot);
    // Waits until the last snapshot has been written or has failed again. True when the file
    // holds the last snapshot (or none was ever handed over).
    bool flush();

    // Snapshots written so far, and skipped because a newer one came first.
    int written() const;
    int skipped() const;

private:
    void run();
    bool write(const QByteArray& bytes);

    const QString m_name;
    const QString m_threadName;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    Encode m_next;                      // the snapshot waiting for its turn
    std::optional<QByteArray> m_failed; // the last snapshot's bytes, when their write failed
    bool m_unencoded = false;           // the last snapshot could not be encoded
    bool m_busy = false;
    bool m_stopping = false;
    int m_written = 0;
    int m_skipped = 0;
    std::unique_ptr<QThread> m_thread;
};
