#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Keeps the display from blanking while the user is idle, for as long as an assertion is held.
// Used on the main thread; answers come back later on it, never from inside `create`.
class PowerAssertion
{
public:
    virtual ~PowerAssertion() = default;

    // Asks the system to keep the display awake. `done` receives the id to release it with, or
    // none when the system refused or did not answer.
    virtual void create(const QString& name, std::function<void(std::optional<quint32>)> done) = 0;
    virtual void release(quint32 id) = 0;

    // The desktop's idle inhibitor on the session bus.
    static std::shared_ptr<PowerAssertion> sessionBus();
};
