#pragma once

class FocusTimer;
class KeepAwake;
class NoteStore;
class ShelfStore;
class TabPrefs;
class TaskStore;

// The long-lived objects that every view of the notch can reach, handed down the view tree
// by the window controller. The application owns them for the whole run; views only read
// them and call them. The clipboard history, now playing, the agent sessions and the colour
// history join here, in this order, when their stores exist.
struct NotchStores
{
    ShelfStore* shelf = nullptr;
    TaskStore* tasks = nullptr;
    FocusTimer* focus = nullptr;
    KeepAwake* awake = nullptr;
    NoteStore* note = nullptr;
    TabPrefs* prefs = nullptr;
};
