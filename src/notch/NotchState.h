#pragma once

// What the notch shows.
enum class NotchState
{
    idle,  // at rest, the size of the (drawn) notch
    live,  // wings beside the notch show a live activity
    toast, // dropped down to show a toast card
    open,  // the open panel with the tab bar and one pane
};
