#pragma once

#include <chrono>

// How content enters and leaves the notch. Leaving content is gone within 0.1 s, while new
// content starts to fade in only 0.12 s after it arrives, so the outline's spring leads.
namespace NotchContentTransition {

// One moment of a transition: applied about the top centre of the content.
struct Frame
{
    double opacity = 1;
    double scale = 1;
    double blur = 0; // radius in points
};

constexpr std::chrono::milliseconds kInsertionDelay{120};
constexpr std::chrono::milliseconds kInsertionFade{220};
constexpr std::chrono::milliseconds kRemovalFade{100};
constexpr double kInsertionScale = 0.96;
constexpr double kRemovalScale = 0.82;
constexpr double kRemovalBlur = 8;

// Ease-out fade-in after the delay, growing from 0.96.
Frame insertion(std::chrono::milliseconds since);
// Ease-in fade-out, shrinking to 0.82 and blurring to 8 points.
Frame removal(std::chrono::milliseconds since);

inline bool insertionDone(std::chrono::milliseconds since) { return since >= kInsertionDelay + kInsertionFade; }
inline bool removalDone(std::chrono::milliseconds since) { return since >= kRemovalFade; }

} // namespace NotchContentTransition
