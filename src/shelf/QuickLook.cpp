/*
 * Hands a local file to the given previewer along with a callback that opens our own window, or
 * opens that window directly when there is no previewer.
 */
#include "shelf/QuickLook.h"

#include "platform/FilePreview.h"
#include "shelf/PreviewWindow.h"

namespace QuickLook {

void show(const QUrl& url, FilePreview* preview)
{
    const QString path = url.toLocalFile();
    // A URL that is not a local file gives an empty path.
    if (path.isEmpty())
        return;
    if (!preview) {
        PreviewWindow::open(path);
        return;
    }
    preview->show(path, [path] { PreviewWindow::open(path); });
}

} // namespace QuickLook
