#include "mascot/PipPose.h"

namespace {
#include "HiPaths.inc"
} // namespace

// Waving hi, the other hand on the hip.
const PipPose& PipPose::hi()
{
    using namespace HiPaths;
    static const PipPose pose{
        1.0161,
        867,
        QColor::fromRgbF(0.118f, 0.118f, 0.22f),
        QColor::fromRgbF(0.976f, 0.906f, 0.855f),
        HiPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.984f, 0.918f,
                                        0.871f)}, // skin, the eye openings and the hand's crease cut out
            {layer1(), QColor::fromRgbF(0.953f, 0.835f, 0.749f)}, // shading
            {layer2(), QColor::fromRgbF(0.984f, 0.965f, 0.957f)}, // right eye's white, round the pupil
            {layer3(), QColor::fromRgbF(0.984f, 0.965f, 0.961f)}, // left eye's white
            {layer4(), QColor::fromRgbF(0.984f, 0.984f, 0.988f)}, // left shine
            {layer5(), QColor::fromRgbF(0.984f, 0.984f, 0.988f)}, // right shine
        },
        {},
    };
    return pose;
}
