/*
 * Turns one flag into a kind and a colour and leaves drawing and motion to LayerAnimation; neither
 * look is paused.
 */
#include "ui/Orb.h"

#include "ui/Theme.h"

Orb::Orb(bool asking, Clock& clock, QWidget* parent)
    : LayerAnimation(asking ? Kind::orbAsking : Kind::orb, asking ? Palette::warn() : Palette::agent(), false, clock,
                     parent)
{
    setFixedSize(kSide, kSide);
}

void Orb::setAsking(bool asking)
{
    setSpec(asking ? Kind::orbAsking : Kind::orb, asking ? Palette::warn() : Palette::agent(), false);
}
