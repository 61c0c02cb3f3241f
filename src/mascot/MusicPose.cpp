#include "mascot/PipPose.h"

namespace {
#include "MusicPaths.inc"
} // namespace

// Standing in headphones, eyes closed, fists up, notes floating by.
const PipPose& PipPose::music()
{
    using namespace MusicPaths;
    static const PipPose pose{
        1.0064,
        932,
        QColor::fromRgbF(0.09f, 0.102f, 0.224f),
        QColor::fromRgbF(0.976f, 0.902f, 0.851f),
        MusicPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.984f, 0.914f, 0.871f)}, // skin, closed eyes and knuckles cut out
            {layer1(), QColor::fromRgbF(0.957f, 0.831f, 0.741f)}, // shading
            {layer2(), QColor::fromRgbF(0.482f, 0.525f, 0.733f)}, // headband, light
            {layer3(), QColor::fromRgbF(0.196f, 0.227f, 0.404f)}, // headband, dark, around its streak
            {layer4(), QColor::fromRgbF(0.486f, 0.529f, 0.737f)}, // right cup, light
            {layer5(), QColor::fromRgbF(0.231f, 0.271f, 0.478f)}, // right cup, middle, streak cut out
            {layer6(), QColor::fromRgbF(0.176f, 0.204f, 0.365f)}, // right cushion
            {layer7(), QColor::fromRgbF(0.176f, 0.204f, 0.365f)}, // left cushion
            {layer8(), QColor::fromRgbF(0.494f, 0.533f, 0.741f)}, // left cup, light
            {layer9(), QColor::fromRgbF(0.231f, 0.271f, 0.475f)}, // left cup, middle, streak cut out
        },
        {
            {piece0(), {}, QPointF(0.0571, 0.1678), true}, // a single note
            {piece1(), {}, QPointF(0.9357, 0.0862), true}, // two notes under a beam
        },
    };
    return pose;
}
