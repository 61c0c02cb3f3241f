#pragma once

class BackgroundQueue;
class FileManager;
class FilePreview;
class ImageInsight;
class Pasteboard;
class ShareService;

// The desktop services the shelf's views hand files to, owned by the application. Any of them
// may be missing; what needs it then does nothing.
struct ShelfServices
{
    ShareService* share = nullptr;
    FilePreview* preview = nullptr;
    Pasteboard* pasteboard = nullptr;
    FileManager* files = nullptr;     // "Show in Files"
    ImageInsight* insight = nullptr;  // reading an image's text or QR code
    BackgroundQueue* work = nullptr;  // where conversions run, outliving the tab
};
