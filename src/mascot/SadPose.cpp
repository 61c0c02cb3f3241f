#include "mascot/PipPose.h"

namespace {
#include "SadPaths.inc"
} // namespace

// Arms hanging, looking down, a blue tear.
const PipPose& PipPose::sad()
{
    using namespace SadPaths;
    static const PipPose pose{
        1.348,
        727,
        QColor::fromRgbF(0.122f, 0.122f, 0.231f),
        QColor::fromRgbF(0.976f, 0.898f, 0.843f),
        SadPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.984f, 0.914f, 0.863f)}, // skin, the eyes and the tear cut out
            {layer1(), QColor::fromRgbF(0.957f, 0.827f, 0.745f)}, // shading
            {layer2(), QColor::fromRgbF(0.984f, 0.965f, 0.961f)}, // right eye's white, under the drooping lid
            {layer3(), QColor::fromRgbF(0.984f, 0.965f, 0.961f)}, // left eye's white
            {layer4(), QColor::fromRgbF(0.949f, 0.973f, 0.992f)}, // the tear's pale tone
            {layer5(), QColor::fromRgbF(0.439f, 0.757f, 0.976f)}, // the tear's blue, its highlight cut out
            {layer6(), QColor::fromRgbF(0.984f, 0.98f, 0.984f)},  // left shine
            {layer7(), QColor::fromRgbF(0.984f, 0.984f, 0.984f)}, // right shine
        },
        {},
    };
    return pose;
}
