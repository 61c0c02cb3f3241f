#pragma once

#include "platform/LoginItem.h"

#include <QList>

// Stands in for the desktop's login item: the test decides what the desktop answers, and sees
// every change asked of it.
class FakeLoginItem final : public LoginItem
{
public:
    bool on = false;
    // Set: every change is refused with this reason, and the item stays as it is.
    std::optional<QString> refusal;
    QList<bool> asked;

    bool enabled() const override { return on; }
    std::optional<QString> setEnabled(bool wanted) override
    {
        asked.append(wanted);
        if (refusal)
            return refusal;
        on = wanted;
        return std::nullopt;
    }
};
