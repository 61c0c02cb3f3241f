/*
 * Turns a pane's wish into a height in two steps: asking for 100 reports 134, which next() sets
 * unless the current height is within a point.
 */
#include "shell/PaneHeight.h"

#include <algorithm>
#include <cmath>

namespace PaneHeight {

double reported(double pane)
{
    return std::min(kMax, std::max(0.0, pane) + kTop + kBottom);
}

std::optional<double> next(double reported, double current)
{
    // std::round takes halves away from zero.
    const double height = std::clamp(std::round(reported), kMin, kMax);
    if (std::abs(height - current) > 1)
        return height;
    return std::nullopt;
}

} // namespace PaneHeight
