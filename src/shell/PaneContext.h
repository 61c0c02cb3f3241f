#pragma once

#include "platform/Clock.h"
#include "shell/NotchStores.h"

#include <functional>

class NotchModel;

// What the pane table builds a pane from: the notch model, the stores and desktop services of
// the view tree, and the clock every timer of a pane runs on. A tab that needs something new
// adds it to NotchStores (filled in by the application) rather than to the table's signature.
struct PaneContext
{
    // Closes the notch and calls back once it is out of sight (at once when it was resting).
    using CloseThen = std::function<void(std::function<void()> closed)>;

    NotchModel& model;
    const NotchStores& stores;
    Clock& clock;
    // Unset where no window shows the notch (a pane on its own in a test): then nothing waits.
    CloseThen closeThen = {};
};
