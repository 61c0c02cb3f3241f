/*
 * Supplies wall time, monotonic time and timers to code that asks through Clock. after and every
 * both return a QtClockTimer already running, differing only in whether it repeats; the caller
 * owns it, and destroying it stops the callbacks.
 */
#include "platform/SystemClock.h"

#include <QTimer>

namespace {

class QtClockTimer final : public ClockTimer
{
public:
    QtClockTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> fire)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(!repeat);
        QObject::connect(&m_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        m_timer.start(interval);
    }

private:
    QTimer m_timer;
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

std::chrono::milliseconds SystemClock::elapsed() const
{
    // steady_clock's epoch is arbitrary, so only differences between two readings mean anything;
    // changes of the wall clock do not affect them.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

std::unique_ptr<ClockTimer> SystemClock::after(std::chrono::milliseconds delay, std::function<void()> fire)
{
    return std::make_unique<QtClockTimer>(delay, false, std::move(fire));
}

std::unique_ptr<ClockTimer> SystemClock::every(std::chrono::milliseconds interval, std::function<void()> fire)
{
    return std::make_unique<QtClockTimer>(interval, true, std::move(fire));
}
