/*
 * Works out where an animated number stands purely from the moment passed in; nothing here ticks
 * or stores progress. animateTo samples the place and speed at that moment and makes them the
 * start of a new move, so a move cut short goes on without a jump. The eased curves end when their
 * duration is up, while a spring ends at the time springSettles computes, which value, speed and
 * moving share so that they agree on when it is over.
 */
#include "ui/Tween.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The desktop's common "ease out": quick at first, gently landing.
const QEasingCurve& easeOutCurve()
{
    // Built once, on first use, and shared by every tween. The last point has to be (1, 1) for the
    // curve to end on the target.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

// A spring counts as arrived once its swing is below this share of the distance (or of 1).
constexpr double kRest = 0.002;

} // namespace

Tween::Tween(Curve curve, double seconds, double damping, double value)
    : m_curve(curve), m_duration(seconds), m_damping(damping), m_from(value), m_to(value)
{
}

Tween Tween::linear(double seconds, double value)
{
    return Tween(Curve::linear, seconds, 1, value);
}

Tween Tween::easeOut(double seconds, double value)
{
    return Tween(Curve::easeOut, seconds, 1, value);
}

Tween Tween::spring(double response, double damping, double value)
{
    // A damping of 0 would make springSettles divide by zero, and the formulas below have no case
    // for damping above 1.
    return Tween(Curve::spring, response, std::clamp(damping, 0.05, 1.0), value);
}

void Tween::jumpTo(double value)
{
    m_from = m_to = value;
    m_speed = 0;
    m_still = true;
}

// Calling this again during a move restarts the clock, even for the same target.
void Tween::animateTo(double target, std::chrono::milliseconds now)
{
    if (m_still && target == m_to)
        return;
    // Both readings depend on the fields replaced below, so they come first.
    const double here = value(now);
    const double speed = this->speed(now);
    m_from = here;
    m_to = target;
    m_speed = m_curve == Curve::spring ? speed : 0;
    m_start = now;
    m_still = false;
    // Already there with no speed left, so there is nothing to animate.
    if (here == target && m_speed == 0)
        m_still = true;
}

double Tween::seconds(std::chrono::milliseconds now) const
{
    // A moment before the start counts as the start.
    return std::max(0.0, std::chrono::duration<double>(now - m_start).count());
}

double Tween::value(std::chrono::milliseconds now) const
{
    if (m_still)
        return m_to;
    const double t = seconds(now);
    switch (m_curve) {
    case Curve::linear:
    case Curve::easeOut: {
        // The zero check also keeps the division below from dividing by zero.
        if (m_duration <= 0 || t >= m_duration)
            return m_to;
        const double progress = t / m_duration;
        const double eased = m_curve == Curve::linear ? progress : easeOutCurve().valueForProgress(progress);
        return m_from + (m_to - m_from) * eased;
    }
    case Curve::spring: {
        // Past this time the tiny remaining swing is cut off and the target is exact.
        if (t >= springSettles())
            return m_to;
        const double omega = 2 * std::numbers::pi / m_duration;
        const double decay = m_damping * omega;
        const double a = m_from - m_to;
        if (m_damping >= 1) // critically damped
            return m_to + (a + (m_speed + omega * a) * t) * std::exp(-omega * t);
        const double wd = omega * std::sqrt(1 - m_damping * m_damping);
        // Chosen so that the speed at t = 0 equals m_speed.
        const double b = (m_speed + decay * a) / wd;
        return m_to + std::exp(-decay * t) * (a * std::cos(wd * t) + b * std::sin(wd * t));
    }
    }
    return m_to;
}

// The derivative of the spring formulas in value; change them together.
double Tween::speed(std::chrono::milliseconds now) const
{
    if (m_still || m_curve != Curve::spring)
        return 0;
    const double t = seconds(now);
    if (t >= springSettles())
        return 0;
    const double omega = 2 * std::numbers::pi / m_duration;
    const double a = m_from - m_to;
    if (m_damping >= 1) {
        const double c = m_speed + omega * a;
        return (c - omega * (a + c * t)) * std::exp(-omega * t);
    }
    const double decay = m_damping * omega;
    const double wd = omega * std::sqrt(1 - m_damping * m_damping);
    const double b = (m_speed + decay * a) / wd;
    const double c = std::cos(wd * t);
    const double s = std::sin(wd * t);
    return std::exp(-decay * t) * (-decay * (a * c + b * s) + wd * (b * c - a * s));
}

double Tween::springSettles() const
{
    const double omega = 2 * std::numbers::pi / m_duration;
    const double a = std::abs(m_from - m_to);
    const double swing = a + std::abs(m_speed) / omega;
    if (swing == 0)
        return 0;
    // From 0 to 300 the rest is 0.6; from 0 to 0.5 it stays 0.002.
    const double rest = kRest * std::max(1.0, a);
    const double decay = m_damping * omega;
    // The envelope e^(-decay t) (1 + omega t) * swing bounds both kinds of spring.
    double t = std::log(swing / rest) / decay;
    // With damping 1, response 0.5 and a move from 0 to 1: (ln 500 + 3) / 12.57, about 0.73
    // seconds. A tiny swing has a negative logarithm, hence the floor.
    return std::max(0.0, t + 3 / decay);
}

// Judged by time, since a swinging spring passes its target before it rests.
bool Tween::moving(std::chrono::milliseconds now) const
{
    if (m_still)
        return false;
    switch (m_curve) {
    case Curve::linear:
    case Curve::easeOut: return seconds(now) < m_duration;
    case Curve::spring: return seconds(now) < springSettles();
    }
    return false;
}
