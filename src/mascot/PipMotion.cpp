/*
 * Computes motion as pure functions of mood and time, with no state kept between calls. body()
 * gives the figure's scale, rotation and lift, which bodyTransform() turns into a matrix, while
 * piece() moves and fades the loose parts around it.
 */
#include "mascot/PipMotion.h"

#include <cmath>
#include <numbers>

namespace PipMotion {

namespace {
constexpr double pi = std::numbers::pi;
} // namespace

// Position within a repeating cycle: 2.25 gives 0.25. A negative x would give a negative result.
double phase(double x)
{
    return std::fmod(x, 1.0);
}

Body body(PipMood mood, double t)
{
    const double a = 2 * pi * t;
    // One breath takes 4 units of t and swings the scale between 0.988 and 1.012.
    const double breath = 1 + 0.012 * std::sin(a / 4);
    switch (mood) {
    case PipMood::still:
        return {};
    case PipMood::coffee:
        return {breath, 0, 0};
    case PipMood::reading:
        return {breath, 1.5 * std::sin(a / 5), 0};
    case PipMood::music:
        return {breath, 5 * std::sin(a), 0.025 * std::abs(std::sin(2 * a))};
    case PipMood::hi:
        return {breath, 7 * std::sin(a / 0.8), 0.02 * std::abs(std::sin(a / 0.8))};
    case PipMood::happy: {
        // The absolute value makes a bounce every 0.55. On the ground the scale is 0.93, a squash;
        // at the top it is 1.05 with a lift of 0.16.
        const double jump = std::abs(std::sin(a / 1.1));
        return {0.93 + 0.12 * jump, 0, 0.16 * jump};
    }
    case PipMood::alert: {
        // Each cycle of 1.6 opens with a shake lasting 0.35, then holds still.
        const double v = std::fmod(t, 1.6);
        return {1.02, v < 0.35 ? 3 * std::sin(60 * v) : 0.0, 0};
    }
    case PipMood::catching:
        return {1.03 + 0.03 * std::sin(a / 1.2), 0, 0};
    case PipMood::sleepy:
        return {1 + 0.03 * std::sin(a / 5), 0, 0};
    case PipMood::sad:
        return {0.985 + 0.008 * std::sin(a / 6), 2 * std::sin(a / 6), 0};
    }
    return {};
}

QTransform bodyTransform(const Body& body, qreal aspect)
{
    QTransform transform;
    // Qt applies these calls to a point in reverse order: the feet's centre goes to the origin,
    // then scaling, rotation and the move back, so the feet stay the pivot. Lift is subtracted
    // because y grows downward. A scale of 0.93 widens x to 1.07.
    transform.translate(0.5, aspect - body.lift);
    transform.rotate(body.rotation);
    transform.scale(2 - body.scale, body.scale);
    transform.translate(-0.5, -aspect);
    return transform;
}

Piece piece(PipMood mood, int index, int count, QPointF center, double t)
{
    const double a = 2 * pi * t;
    Piece out;
    switch (mood) {
    case PipMood::coffee: {
        // Pieces 0 and 1 run half a cycle apart. Opacity is 0 at both ends of the cycle, which
        // hides the jump back to the start.
        const double p = phase(0.5 * index + t / 2.6);
        out.transform.translate(0.012 * std::sin(2 * pi * p), -0.05 * p);
        out.opacity = std::sin(pi * p);
        break;
    }
    case PipMood::music: {
        const double p = phase(0.5 * index + t / 2.2);
        out.transform.translate(0.02 * std::sin(2 * pi * p), 0.03 - 0.1 * p);
        out.opacity = std::sin(pi * p);
        break;
    }
    case PipMood::sleepy: {
        // Spreads the pieces evenly over the cycle, three of them at 0, 1/3 and 2/3; the max keeps
        // a count of 0 from dividing by zero.
        const double p = phase(double(index) / std::max(count, 1) + t / 3);
        out.transform.translate(0.03 * p, -0.09 * p);
        out.opacity = std::sin(pi * p);
        break;
    }
    case PipMood::alert: {
        const double k = 1 + 0.18 * std::abs(std::sin(a / 0.8));
        out.transform.translate(center.x(), center.y());
        out.transform.scale(k, k);
        out.transform.translate(-center.x(), -center.y());
        break;
    }
    case PipMood::catching:
        // The offset runs from -0.07 to 0, so the piece never sinks below its drawn place.
        out.transform.translate(0, 0.035 * std::sin(-a / 1.2) - 0.035);
        break;
    case PipMood::still:
    case PipMood::reading:
    case PipMood::hi:
    case PipMood::happy:
    case PipMood::sad:
        break;
    }
    return out;
}

} // namespace PipMotion
