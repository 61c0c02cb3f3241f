#pragma once

#include "ui/LayerAnimation.h"

// The coding agents' mark, 16 points square: a violet dot with a satellite circling it while
// an agent works, an amber dot that pulses while it waits for an answer.
class Orb : public LayerAnimation
{
    Q_OBJECT

public:
    static constexpr int kSide = 16;

    explicit Orb(bool asking, Clock& clock = Clock::system(), QWidget* parent = nullptr);

    bool asking() const { return kind() == Kind::orbAsking; }
    // The same look again leaves the motion alone.
    void setAsking(bool asking);
};
