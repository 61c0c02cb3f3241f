/*
 * Moves a list of numbers towards a target list, each element as its own damped spring.
 * animateTo() sets the target and starts a clock timer if none runs; each tick integrates the
 * elapsed time, emits stepped() and, at rest, drops the timer. Value, speed and target must have
 * the same length, which jumpTo() establishes.
 */
#include "ui/NotchSpring.h"

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {
constexpr auto kFrame = 16ms;
// Small fixed steps keep the integration stable whatever the frame timing.
constexpr double kSubstep = 0.002;
constexpr double kRestDistance = 0.01;
constexpr double kRestSpeed = 0.05;
} // namespace

NotchSpring::NotchSpring(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

NotchSpring::NotchSpring(Clock& clock, double response, double dampingFraction, QObject* parent)
    : QObject(parent), m_clock(clock), m_response(response), m_dampingFraction(dampingFraction)
{}

NotchSpring::~NotchSpring() = default;

void NotchSpring::jumpTo(const QList<double>& target)
{
    m_timer.reset();
    m_target = target;
    m_value = target;
    m_speed = QList<double>(target.size(), 0.0);
    Q_EMIT stepped();
}

void NotchSpring::animateTo(const QList<double>& target)
{
    // Lists of different lengths cannot be paired up, so a first call, made while the value is
    // still empty, lands at once.
    if (m_value.size() != target.size()) {
        jumpTo(target);
        return;
    }
    m_target = target;
    if (settled()) {
        jumpTo(target);
        return;
    }
    if (!m_timer) {
        // Without this the first step would count the idle time since the last run as motion.
        m_last = m_clock.elapsed();
        m_timer = m_clock.every(kFrame, [this] { step(); });
    }
}

void NotchSpring::step()
{
    const auto now = m_clock.elapsed();
    const double seconds = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    // After a stall at most 0.1 s is caught up, so the motion does not leap.
    advance(std::min(seconds, 0.1));
    if (settled()) {
        m_value = m_target;
        m_speed.fill(0.0);
        Q_EMIT stepped();
        m_timer.reset(); // last: this destroys the running timer
        return;
    }
    Q_EMIT stepped();
}

void NotchSpring::advance(double seconds)
{
    const double omega = 2 * std::numbers::pi / m_response;
    const double stiffness = omega * omega;
    const double damping = 2 * m_dampingFraction * omega;
    for (double done = 0; done < seconds; done += kSubstep) {
        const double dt = std::min(kSubstep, seconds - done);
        for (qsizetype i = 0; i < m_value.size(); ++i) {
            const double force = -stiffness * (m_value[i] - m_target[i]) - damping * m_speed[i];
            // The speed is updated first and the position then uses the new speed, which keeps the
            // integration from gaining energy.
            m_speed[i] += force * dt;
            m_value[i] += m_speed[i] * dt;
        }
    }
}

bool NotchSpring::settled() const
{
    for (qsizetype i = 0; i < m_value.size(); ++i) {
        // Both limits must hold: an overshooting spring passes through its target at speed.
        if (std::abs(m_value[i] - m_target[i]) > kRestDistance || std::abs(m_speed[i]) > kRestSpeed)
            return false;
    }
    return true;
}
