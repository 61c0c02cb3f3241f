#pragma once

#include "platform/Clock.h"

#include <map>
#include <memory>

// A clock that moves only when a test tells it to. Timers fire from `advance`, in the order
// they fall due, each seeing the clock at its own due time.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
    ~ManualClock() override;

    QDateTime now() const override { return m_wall; }
    std::chrono::milliseconds elapsed() const override { return m_elapsed; }
    std::unique_ptr<ClockTimer> after(std::chrono::milliseconds delay, std::function<void()> fire) override;
    std::unique_ptr<ClockTimer> every(std::chrono::milliseconds interval, std::function<void()> fire) override;

    // Moves both clocks forward, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds by);
    // Moves only the wall clock, as a suspended machine does; no timer fires.
    void jumpWall(std::chrono::milliseconds by);
    void setNow(const QDateTime& wall) { m_wall = wall; }

    int pendingTimers() const { return int(m_timers.size()); }

private:
    struct Entry
    {
        std::chrono::milliseconds due;
        std::chrono::milliseconds interval; // 0 for a one-shot
        std::function<void()> fire;
    };
    class Handle;

    std::unique_ptr<ClockTimer> add(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                    std::function<void()> fire);

    QDateTime m_wall;
    std::chrono::milliseconds m_elapsed{0};
    quint64 m_nextId = 1;
    std::map<quint64, Entry> m_timers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
