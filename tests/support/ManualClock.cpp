/*
 * Keeps an elapsed counter, a wall time and a map of timers keyed by id. Both kinds of timer go
 * through add, which returns a Handle that removes its timer when destroyed. Due times are
 * measured on the elapsed counter, so changing the wall time alone never makes a timer due.
 */
#include "ManualClock.h"

class ManualClock::Handle final : public ClockTimer
{
public:
    Handle(ManualClock* clock, quint64 id) : m_clock(clock), m_id(id), m_alive(clock->m_alive) {}
    ~Handle() override
    {
        // The flag is shared with the clock, whose destructor clears it, so a handle may outlive
        // the clock. Erasing the id of a one-shot that has already fired does nothing.
        if (*m_alive)
            m_clock->m_timers.erase(m_id);
    }

private:
    ManualClock* m_clock;
    quint64 m_id;
    std::shared_ptr<bool> m_alive;
};

ManualClock::ManualClock(QDateTime start) : m_wall(std::move(start)) {}

ManualClock::~ManualClock()
{
    *m_alive = false;
}

std::unique_ptr<ClockTimer> ManualClock::after(std::chrono::milliseconds delay, std::function<void()> fire)
{
    return add(delay, std::chrono::milliseconds(0), std::move(fire));
}

std::unique_ptr<ClockTimer> ManualClock::every(std::chrono::milliseconds interval, std::function<void()> fire)
{
    return add(interval, interval, std::move(fire));
}

std::unique_ptr<ClockTimer> ManualClock::add(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                             std::function<void()> fire)
{
    const quint64 id = m_nextId++;
    m_timers[id] = Entry{m_elapsed + std::max(delay, std::chrono::milliseconds(0)), interval, std::move(fire)};
    return std::make_unique<Handle>(this, id);
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const auto target = m_elapsed + by;
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            // The strict comparison lets the lowest id win among equal due times.
            if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_timers.end())
            break;
        const auto step = next->second.due - m_elapsed;
        m_elapsed = next->second.due;
        m_wall = m_wall.addMSecs(step.count());
        // Copied because the entry may be erased before or during the call. With a 10 ms interval,
        // advancing 25 ms from 0 fires at 10 and 20 and leaves 30 due.
        auto fire = next->second.fire;
        if (next->second.interval.count() > 0)
            next->second.due += next->second.interval;
        else
            m_timers.erase(next);
        fire(); // may cancel or add timers, including this one
    }
    m_wall = m_wall.addMSecs((target - m_elapsed).count());
    m_elapsed = target;
}

void ManualClock::jumpWall(std::chrono::milliseconds by)
{
    m_wall = m_wall.addMSecs(by.count());
}
