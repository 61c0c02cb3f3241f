#pragma once

#include <QUrl>

class FilePreview;

// A quick look at a shelved file: the desktop's previewer where there is one, else a window of
// ours. Neither runs the file nor opens it in another program.
namespace QuickLook {

void show(const QUrl& url, FilePreview* preview);

} // namespace QuickLook
