/*
 * Settles a race between answering a request and its client leaving. One mutex guards the flags
 * and the callback; whichever side comes first decides whether the callback can still run.
 */
#include "agents/ReplyOnce.h"

#include <utility>

ReplyOnce::ReplyOnce(Send send) : m_send(std::move(send)) {}

ReplyOnce::~ReplyOnce()
{
    fire();
}

bool ReplyOnce::fire(std::optional<QByteArray> body, Delivered delivered)
{
    // The lock covers the test-and-set and the hand-over; `send` only schedules the write.
    std::unique_lock lock(m_lock);
    if (m_done)
        return false;
    m_done = true;
    // `send` runs with the lock held, so it must not call back into this handle: std::mutex is not
    // recursive.
    if (m_send) {
        m_send(std::move(body), std::move(delivered));
        return true;
    }
    // Released first so that `delivered` may use this handle.
    lock.unlock();
    if (delivered)
        delivered(false);
    return true;
}

bool ReplyOnce::isDone() const
{
    std::lock_guard lock(m_lock);
    return m_done;
}

bool ReplyOnce::clientGone() const
{
    std::lock_guard lock(m_lock);
    return m_gone;
}

void ReplyOnce::onClientGone(std::function<void()> gone)
{
    std::function<void()> now;
    {
        std::lock_guard lock(m_lock);
        m_onGone = std::move(gone);
        if (m_gone)
            now = takeGoneCallback();
    }
    // Runs outside the lock, so the callback may call fire() or isDone().
    if (now)
        now();
}

void ReplyOnce::markClientGone()
{
    std::lock_guard lock(m_lock);
    m_gone = true;
}

void ReplyOnce::reportClientGone()
{
    std::function<void()> now;
    {
        std::lock_guard lock(m_lock);
        now = takeGoneCallback();
    }
    if (now)
        now();
}

std::function<void()> ReplyOnce::takeGoneCallback()
{
    // A callback registered late and reportClientGone() can both get here; the flag lets one of
    // them through.
    if (m_done || m_goneReported || !m_onGone)
        return {};
    m_goneReported = true;
    return std::exchange(m_onGone, {});
}
