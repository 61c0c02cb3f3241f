#pragma once

#include "platform/Clock.h"

// The real clock, on QTimer and the system's wall and monotonic clocks.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    std::chrono::milliseconds elapsed() const override;
    std::unique_ptr<ClockTimer> after(std::chrono::milliseconds delay, std::function<void()> fire) override;
    std::unique_ptr<ClockTimer> every(std::chrono::milliseconds interval, std::function<void()> fire) override;
};
