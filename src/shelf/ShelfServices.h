#pragma once

class FilePreview;
class Pasteboard;
class ShareService;

// The desktop services the shelf's views hand files to, owned by the application. Any of them
// may be missing; what needs it then does nothing.
struct ShelfServices
{
    ShareService* share = nullptr;
    FilePreview* preview = nullptr;
    Pasteboard* pasteboard = nullptr;
};
