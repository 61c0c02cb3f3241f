#pragma once

#include "ui/LayerAnimation.h"

// The focus timer's mark: a dot inside a ring that slowly swells and fades, eight seconds a
// breath; still, smaller and dimmer while paused. `size` points square.
class BreathDot : public LayerAnimation
{
    Q_OBJECT

public:
    BreathDot(const QColor& tint, bool paused, int size, Clock& clock = Clock::system(), QWidget* parent = nullptr);

    QColor tint() const { return color(); }
    // A new tint or pause flag restarts the breath; the same ones leave it alone.
    void setLook(const QColor& tint, bool paused);
};
