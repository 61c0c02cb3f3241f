/*
 * Fixes the animation's kind to breath and leaves the drawing and timing to LayerAnimation.
 */
#include "ui/BreathDot.h"

BreathDot::BreathDot(const QColor& tint, bool paused, int size, Clock& clock, QWidget* parent)
    : LayerAnimation(Kind::breath, tint, paused, clock, parent)
{
    setFixedSize(size, size);
}

void BreathDot::setLook(const QColor& tint, bool paused)
{
    setSpec(Kind::breath, tint, paused);
}
