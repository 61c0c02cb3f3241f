#pragma once

#include <QString>

#include <optional>

// Whether Kestrum starts when the user logs in. The desktop's own record is the only state:
// nothing is cached, every read asks it again.
class LoginItem
{
public:
    virtual ~LoginItem();

    virtual bool enabled() const = 0;
    // Turns it on or off; the reason when the desktop refused, none on success.
    virtual std::optional<QString> setEnabled(bool on) = 0;
};
