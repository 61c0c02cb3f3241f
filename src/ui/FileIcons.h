#pragma once

#include <QImage>
#include <QString>

// The desktop's icon for a file, as its file manager shows it: from the freedesktop icon theme
// by the file's type (the name's extension; folders are folders), else a plain document or
// folder of our own. Main thread only (icons render through QPixmap).
namespace FileIcons {

// `size` in device-independent pixels; the image carries two pixels per point.
QImage forPath(const QString& path, int size = 64);
// The icon of data of no particular type.
QImage generic(int size = 64);

} // namespace FileIcons
