/*
 * Turns the time since a view arrived or left into the opacity, scale and blur to show it with.
 * Both functions keep no state between calls, so a moment can be asked for in any order.
 */
#include "shell/NotchContentTransition.h"

#include <QEasingCurve>

#include <algorithm>

namespace NotchContentTransition {

namespace {
double progress(std::chrono::milliseconds since, std::chrono::milliseconds delay, std::chrono::milliseconds length)
{
    // Clamped, so it stays 0 through the delay and 1 after the fade: 230 ms into an insertion
    // gives (230 - 120) / 220 = 0.5 before easing.
    return std::clamp(double((since - delay).count()) / double(length.count()), 0.0, 1.0);
}
double mix(double from, double to, double t)
{
    return from + (to - from) * t;
}
} // namespace

Frame insertion(std::chrono::milliseconds since)
{
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    const double t = easeOut.valueForProgress(progress(since, kInsertionDelay, kInsertionFade));
    return {t, mix(kInsertionScale, 1, t), 0};
}

Frame removal(std::chrono::milliseconds since)
{
    static const QEasingCurve easeIn(QEasingCurve::InCubic);
    const double t = easeIn.valueForProgress(progress(since, std::chrono::milliseconds(0), kRemovalFade));
    return {1 - t, mix(1, kRemovalScale, t), mix(0, kRemovalBlur, t)};
}

} // namespace NotchContentTransition
