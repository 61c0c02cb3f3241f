#pragma once

class BackgroundQueue;
class ClaudeStore;
class ClipboardStore;
class FilePreview;
class ColorStore;
class FileManager;
class FocusTimer;
class ImageInsight;
class KeepAwake;
class MicControl;
class NoteStore;
class NowPlaying;
class Pasteboard;
class ShareService;
class ShelfStore;
class TabPrefs;
class TaskStore;
class Workspace;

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

    // The desktop services the panes use.
    Pasteboard* pasteboard = nullptr;
    Workspace* workspace = nullptr;
    ShareService* share = nullptr;  // sending files to a paired device
    FilePreview* preview = nullptr; // the desktop's quick look at a file
    FileManager* files = nullptr;   // showing files in their folders
    ImageInsight* insight = nullptr;      // reading a picture's text or QR code
    BackgroundQueue* shelfWork = nullptr; // the shelf's conversions, outliving the tab
    // The header's microphone controller; without one the first header makes the shared one.
    MicControl* mic = nullptr;
};
