#pragma once

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// The now-playing worker: one thread that runs jobs one at a time, in the order they came.
// Jobs are plain calls rather than queued events, so a job that runs a local event loop (a
// download) cannot start the jobs behind it early.
class NowPlayingQueue
{
public:
    NowPlayingQueue();
    // Drops the jobs still waiting, tells the running one to stop and waits for it.
    ~NowPlayingQueue();

    void push(std::function<void()> job);

    // Set once the queue is shutting down; long waits inside a job watch it.
    const std::atomic<bool>* stopping() const { return &m_stopping; }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<QThread> m_thread;
};
