#pragma once

#include "platform/Clock.h"
#include "shell/NotchStores.h"

class NotchModel;

// What the pane table builds a pane from: the notch model, the stores and desktop services of
// the view tree, and the clock every timer of a pane runs on. A tab that needs something new
// adds it to NotchStores (filled in by the application) rather than to the table's signature.
struct PaneContext
{
    NotchModel& model;
    const NotchStores& stores;
    Clock& clock;
};
