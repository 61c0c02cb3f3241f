#pragma once

#include "platform/HotKeys.h"

#include <QList>
#include <QSet>

// A hot-key registry without a desktop: the test decides which combinations another program
// holds, sees what is grabbed, and presses taken combinations itself.
class FakeHotKeys final : public HotKeys
{
public:
    QSet<QKeyCombination> heldElsewhere;
    QList<QKeyCombination> grabbed;

    ~FakeHotKeys() override { releaseAll(); }

    // The user pressed and let go of `combination`.
    void press(QKeyCombination combination) { released(combination); }

protected:
    Availability grab(QKeyCombination combination) override
    {
        if (heldElsewhere.contains(combination))
            return Availability::heldElsewhere;
        grabbed.append(combination);
        return Availability::active;
    }
    void ungrab(QKeyCombination combination) override { grabbed.removeOne(combination); }
};
