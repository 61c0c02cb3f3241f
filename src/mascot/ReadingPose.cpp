#include "mascot/PipPose.h"

namespace {
#include "ReadingPaths.inc"
} // namespace

// Sitting with an open book held in both hands, looking down into it.
const PipPose& PipPose::reading()
{
    using namespace ReadingPaths;
    static const PipPose pose{
        1.2442,
        729,
        QColor::fromRgbF(0.141f, 0.149f, 0.306f),
        QColor::fromRgbF(0.976f, 0.898f, 0.839f),
        ReadingPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.984f, 0.914f, 0.859f)},  // skin, the eye sockets cut out
            {layer1(), QColor::fromRgbF(0.949f, 0.824f, 0.737f)},  // shading
            {layer2(), QColor::fromRgbF(0.984f, 0.918f, 0.863f)},  // right foot
            {layer3(), QColor::fromRgbF(0.984f, 0.914f, 0.859f)},  // left foot
            {layer4(), QColor::fromRgbF(0.984f, 0.976f, 0.976f)},  // the open pages
            {layer5(), QColor::fromRgbF(0.98f, 0.957f, 0.949f)},   // right eye's white
            {layer6(), QColor::fromRgbF(0.98f, 0.957f, 0.949f)},   // left eye's white
            {layer7(), QColor::fromRgbF(0.984f, 0.914f, 0.859f)},  // lap
            {layer8(), QColor::fromRgbF(0.945f, 0.82f, 0.733f)},   // shading on the lap
            {layer9(), QColor::fromRgbF(0.941f, 0.808f, 0.71f)},   // right hip
            {layer10(), QColor::fromRgbF(0.949f, 0.827f, 0.737f)}, // left hip
            {layer11(), QColor::fromRgbF(0.984f, 0.976f, 0.976f)}, // left shine
            {layer12(), QColor::fromRgbF(0.984f, 0.976f, 0.976f)}, // right shine
        },
        {},
    };
    return pose;
}
