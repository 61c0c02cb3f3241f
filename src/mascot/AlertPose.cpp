#include "mascot/PipPose.h"

namespace {
#include "AlertPaths.inc"
} // namespace

// Standing startled, a finger up, under a pulsing exclamation mark.
const PipPose& PipPose::alert()
{
    using namespace AlertPaths;
    static const PipPose pose{
        1.3868,
        804,
        QColor::fromRgbF(0.125f, 0.125f, 0.231f),
        QColor::fromRgbF(0.973f, 0.89f, 0.843f),
        AlertPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.976f, 0.906f,
                                        0.859f)}, // skin, the eye openings and the hand's crease cut out
            {layer1(), QColor::fromRgbF(0.949f, 0.827f, 0.749f)}, // shading
            {layer2(), QColor::fromRgbF(0.98f, 0.953f, 0.945f)},  // right eye's white, round the pupil
            {layer3(), QColor::fromRgbF(0.98f, 0.953f, 0.945f)},  // left eye's white
            {layer4(), QColor::fromRgbF(0.976f, 0.973f, 0.976f)}, // right shine
            {layer5(), QColor::fromRgbF(0.976f, 0.976f, 0.976f)}, // left shine
        },
        {
            {piece0(), {}, QPointF(0.4073, 0.1854), true}, // lower left stroke
            {piece1(), {}, QPointF(0.4338, 0.1346), true}, // upper left stroke
            {piece2(), {}, QPointF(0.5367, 0.2099), true}, // the mark's dot
            {piece3(), {}, QPointF(0.5372, 0.0771), true}, // the mark's bar
            {piece4(), {}, QPointF(0.6405, 0.1346), true}, // upper right stroke
            {piece5(), {}, QPointF(0.6672, 0.1853), true}, // lower right stroke
        },
    };
    return pose;
}
