#include "mascot/PipPose.h"

namespace {
#include "HappyPaths.inc"
} // namespace

// Jumping for joy, fists up, eyes shut tight.
const PipPose& PipPose::happy()
{
    using namespace HappyPaths;
    static const PipPose pose{
        0.9947,
        940,
        QColor::fromRgbF(0.114f, 0.118f, 0.227f),
        QColor::fromRgbF(0.973f, 0.902f, 0.851f),
        HappyPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.98f, 0.914f, 0.871f)},  // skin, closed eyes and creases cut out
            {layer1(), QColor::fromRgbF(0.953f, 0.831f, 0.749f)}, // shading
        },
        {},
    };
    return pose;
}
