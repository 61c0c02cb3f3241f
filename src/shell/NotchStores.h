#pragma once

class ClaudeStore;
class ClipboardStore;
class ColorStore;
class FocusTimer;
class KeepAwake;
class NoteStore;
class NowPlaying;
class ShelfStore;
class TabPrefs;
class TaskStore;

// The long-lived objects that every view of the notch can reach, handed down the view tree
// by the window controller. The application owns them for the whole run; views only read
// them and call them.
struct NotchStores
{
    ShelfStore* shelf = nullptr;
    ClipboardStore* clipboard = nullptr;
    TaskStore* tasks = nullptr;
    FocusTimer* focus = nullptr;
    NowPlaying* music = nullptr;
    ClaudeStore* claude = nullptr;
    ColorStore* colors = nullptr;
    KeepAwake* awake = nullptr;
    NoteStore* note = nullptr;
    TabPrefs* prefs = nullptr;
};
