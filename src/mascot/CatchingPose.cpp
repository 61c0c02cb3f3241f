#include "mascot/PipPose.h"

namespace {
#include "CatchingPaths.inc"
} // namespace

// Stretching up, wide-eyed, for a falling sheet of paper.
const PipPose& PipPose::catching()
{
    using namespace CatchingPaths;
    static const PipPose pose{
        1.5529,
        747,
        QColor::fromRgbF(0.125f, 0.133f, 0.251f),
        QColor::fromRgbF(0.984f, 0.906f, 0.851f),
        CatchingPaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.988f, 0.922f,
                                        0.875f)}, // skin, cut back round the right eye and the raised arms
            {layer1(), QColor::fromRgbF(0.976f, 0.859f, 0.776f)}, // shading
            {layer2(), QColor::fromRgbF(0.992f, 0.988f, 0.992f)}, // right eye's white, below the pupil
            {layer3(), QColor::fromRgbF(0.992f, 0.988f, 0.992f)}, // left eye's white
            {layer4(), QColor::fromRgbF(0.988f, 0.984f, 0.988f)}, // left shine
            {layer5(), QColor::fromRgbF(0.984f, 0.98f, 0.984f)},  // right shine
        },
        {
            {piece0(), {}, QPointF(0.2377, 0.3093), true}, // lower left stroke
            {piece1(), {}, QPointF(0.2523, 0.2169), true}, // upper left stroke
            {piece2(),
             {{piece2Layer0(), QColor::fromRgbF(0.996f, 0.992f, 0.992f)},
              {piece2Layer1(), QColor::fromRgbF(0.957f, 0.945f, 0.949f)}},
             QPointF(0.4937, 0.2264),
             true},                                        // the sheet: face and folded corner
            {piece3(), {}, QPointF(0.7655, 0.1955), true}, // upper right stroke
            {piece4(), {}, QPointF(0.7703, 0.2855), true}, // lower right stroke
        },
    };
    return pose;
}
