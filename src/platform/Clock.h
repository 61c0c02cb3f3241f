#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// A scheduled callback; destroying the handle cancels it.
class ClockTimer
{
public:
    virtual ~ClockTimer() = default;
};

// Where timer-driven stores get their time from, so tests can move it by hand.
// `now()` is the wall clock (it jumps when the machine sleeps or the user sets the time);
// `elapsed()` is a continuous clock that only moves forward.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    virtual std::chrono::milliseconds elapsed() const = 0;

    // Calls `fire` once after `delay` on the calling thread's event loop.
    virtual std::unique_ptr<ClockTimer> after(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    // Calls `fire` every `interval` until the handle is destroyed.
    virtual std::unique_ptr<ClockTimer> every(std::chrono::milliseconds interval, std::function<void()> fire) = 0;

    // The real clock: stateless, shared by every store that is not given another one.
    static Clock& system();
};
