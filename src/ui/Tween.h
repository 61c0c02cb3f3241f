#pragma once

#include <chrono>

// A number that moves to a new value over a moment instead of at once: linearly, easing out,
// or on a spring. A plain value: its owner asks where it stands at a moment of a continuous
// clock (Clock::elapsed) and repaints while it moves, so nothing runs once it has arrived.
class Tween
{
public:
    enum class Curve
    {
        linear,
        easeOut,
        spring,
    };

    // At rest at 0, and jumping wherever it is sent.
    Tween() : Tween(Curve::linear, 0, 1, 0) {}

    static Tween linear(double seconds, double value = 0);
    static Tween easeOut(double seconds, double value = 0);
    // `response` is the period of the undamped spring in seconds; a damping fraction below 1
    // overshoots a little before it comes to rest.
    static Tween spring(double response, double damping, double value = 0);

    // Lands on `value` at once.
    void jumpTo(double value);
    // Moves from where it stands at `now` (keeping a spring's speed) toward `target`.
    void animateTo(double target, std::chrono::milliseconds now);

    double value(std::chrono::milliseconds now) const;
    double target() const { return m_to; }
    bool moving(std::chrono::milliseconds now) const;

private:
    Tween(Curve curve, double seconds, double damping, double value);
    double seconds(std::chrono::milliseconds now) const;
    double speed(std::chrono::milliseconds now) const;
    // How long the spring takes to come within a hair of its target.
    double springSettles() const;

    Curve m_curve;
    double m_duration; // the eased curves' length, or the spring's response
    double m_damping;
    double m_from;
    double m_to;
    double m_speed = 0; // the spring's speed when it set off
    std::chrono::milliseconds m_start{0};
    bool m_still = true;
};
