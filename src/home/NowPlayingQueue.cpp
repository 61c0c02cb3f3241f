/*
 * One mutex guards the job list: push() adds at the back and wakes run(), which takes from the
 * front until the stop flag is set.
 */
#include "home/NowPlayingQueue.h"

NowPlayingQueue::NowPlayingQueue() : m_thread(QThread::create([this] { run(); }))
{
    m_thread->setObjectName(QStringLiteral("kestrum.nowplaying"));
    m_thread->start();
}

NowPlayingQueue::~NowPlayingQueue()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
        // through the wake-up.
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread->wait();
}

void NowPlayingQueue::push(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void NowPlayingQueue::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs unlocked, so push() need not wait for a job to end.
        job();
    }
}
