#include "mascot/PipPose.h"

namespace {
#include "CoffeePaths.inc"
} // namespace

// Sitting with a steaming cup held in both hands, eyes closed.
const PipPose& PipPose::coffee()
{
    using namespace CoffeePaths;
    static const PipPose pose{
        1.1459,
        788,
        QColor::fromRgbF(0.125f, 0.129f, 0.235f),
        QColor::fromRgbF(0.976f, 0.902f, 0.847f),
        CoffeePaths::body(),
        {
            {layer0(), QColor::fromRgbF(0.984f, 0.914f, 0.867f)}, // skin, the closed eyes cut out
            {layer1(), QColor::fromRgbF(0.957f, 0.835f, 0.749f)}, // shading
            {layer2(), QColor::fromRgbF(0.984f, 0.914f, 0.863f)}, // lap
            {layer3(), QColor::fromRgbF(0.957f, 0.831f, 0.749f)}, // shading on the lap
            {layer4(), QColor::fromRgbF(0.984f, 0.914f, 0.867f)}, // left sole
            {layer5(), QColor::fromRgbF(0.965f, 0.847f, 0.769f)}, // left pad
            {layer6(), QColor::fromRgbF(0.984f, 0.914f, 0.867f)}, // right sole
            {layer7(), QColor::fromRgbF(0.965f, 0.847f, 0.769f)}, // right pad
            {layer8(), QColor::fromRgbF(0.988f, 0.984f, 0.984f)}, // the cup, its mouth cut out
            {layer9(), QColor::fromRgbF(0.361f, 0.235f, 0.169f)}, // the coffee
        },
        {
            {piece0(), {}, QPointF(0.4398, 0.5224), false}, // the shorter wisp of steam
            {piece1(), {}, QPointF(0.5015, 0.5014), false}, // the taller wisp
        },
    };
    return pose;
}
