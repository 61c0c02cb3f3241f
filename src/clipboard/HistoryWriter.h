#pragma once

#include "clipboard/Clip.h"
#include "clipboard/HistoryFile.h"

#include <QList>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// Writes the clipboard history on a thread of its own, so that a history of thousands of
// clips costs the main thread nothing per change. Each change hands over a snapshot of the
// whole list (shared, not copied), which is written at once, in order, atomically; a snapshot
// that a newer one replaced before its turn came is skipped. The snapshot is let go as soon
// as it is encoded, so the list it shares is rarely still shared when the main thread next
// changes it. A write that fails is made again with the next snapshot, and once more at
// `flush()`.
class HistoryWriter
{
public:
    explicit HistoryWriter(QString name);
    // Flushes, then stops the thread.
    ~HistoryWriter();

    void save(QList<Clip> snapshot);
    // Waits until the last snapshot has been written (or has failed again): at quit.
    // True when the file holds the last snapshot.
    bool flush();

    // Snapshots written so far, and skipped because a newer one came first.
    int written() const;
    int skipped() const;

private:
    void run();

    HistoryFile m_file; // on the writer's thread only
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<QList<Clip>> m_next;   // the snapshot waiting for its turn
    std::optional<QByteArray> m_failed;  // the last snapshot's bytes, when their write failed
    bool m_busy = false;
    bool m_stopping = false;
    int m_written = 0;
    int m_skipped = 0;
    std::unique_ptr<QThread> m_thread;
};
