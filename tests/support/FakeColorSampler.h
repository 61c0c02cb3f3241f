#pragma once

#include "platform/ColorSampler.h"

// A sampler that waits for the test to answer in the user's place.
class FakeColorSampler final : public ColorSampler
{
public:
    bool started = false;

    void answer(std::optional<QColor> color) { finish(color); }

protected:
    void begin() override { started = true; }
};
