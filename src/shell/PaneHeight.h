#pragma once

#include <optional>

// How the open panel's pane area turns the height its pane asks for into the model's open
// height: the area adds its padding and is at most 250 points tall; the open height follows
// it, rounded, between 120 and 250 points, and moves only for a change of more than a point.
namespace PaneHeight {

constexpr int kSide = 22;
constexpr int kTop = 14;
constexpr int kBottom = 20;
constexpr double kMin = 120;
constexpr double kMax = 250;

// The area's height for a pane that asks for `pane` points.
double reported(double pane);
// The open height to set for a reported area height, or none to leave `current` alone.
std::optional<double> next(double reported, double current);

} // namespace PaneHeight
