#include "mascot/PipPose.h"

namespace {
#include "SleepyPaths.inc"
} // namespace

// Dozing, sitting, with Zs drifting up to the right.
const PipPose& PipPose::sleepy()
{
    using namespace SleepyPaths;
    static const PipPose pose{
        1.2473,
        845,
        QColor::fromRgbF(0.125f, 0.129f, 0.235f),
        QColor::fromRgbF(0.976f, 0.894f, 0.843f),
        SleepyPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.98f, 0.91f, 0.863f)},   // skin, closed eyes and creases cut out
            {layer1(), QColor::fromRgbF(0.957f, 0.824f, 0.745f)}, // shading
            {layer2(), QColor::fromRgbF(0.984f, 0.91f, 0.863f)},  // left sole
            {layer3(), QColor::fromRgbF(0.984f, 0.91f, 0.863f)},  // right sole
        },
        {
            {piece0(), {}, QPointF(0.6645, 0.3203), true}, // the smallest z
            {piece1(), {}, QPointF(0.7656, 0.2233), true}, // the middle Z
            {piece2(), {}, QPointF(0.9117, 0.0958), true}, // the largest Z
        },
    };
    return pose;
}
