#pragma once

#include "platform/Clock.h"

#include <QSet>

#include <chrono>
#include <memory>

class QWidget;

// The one frame timer behind every moving mark that shows (the agents' orbs, the focus dot):
// it runs only while at least one of them is visible and moving, and repaints each of them,
// and nothing around them, once a frame.
class MarkTicker
{
public:
    // About thirty frames a second: smooth for marks a few points across, at half the cost of sixty.
    static constexpr std::chrono::milliseconds kFrame{33};

    // The ticker of `clock`, made on first use and gone again once no mark uses it.
    static MarkTicker& of(Clock& clock);
    // Whether any mark moves on `clock` now.
    static bool runs(Clock& clock);

    void add(QWidget* mark);
    // May delete the ticker: call nothing on it afterwards.
    void remove(QWidget* mark);

    MarkTicker(const MarkTicker&) = delete;
    MarkTicker& operator=(const MarkTicker&) = delete;
    ~MarkTicker();

private:
    explicit MarkTicker(Clock& clock);
    void tick();

    Clock& m_clock;
    QSet<QWidget*> m_marks;
    std::unique_ptr<ClockTimer> m_timer;
};
