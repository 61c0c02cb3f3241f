#include "ui/FileIcons.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>

namespace FileIcons {

namespace {

QImage themed(bool folder, const QMimeType& type, int size)
{
    // Most specific first: the type's own icon, its family's ("x-office-document"), the generic
    // one. Folders look as the file manager draws them, which is "folder" before the type's icon.
    const QStringList names = folder ? QStringList{QStringLiteral("folder"), type.iconName()}
                                     : QStringList{type.iconName(), type.genericIconName(),
                                                   QStringLiteral("text-x-generic")};
    QIcon icon;
    for (const QString& name : names) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
            icon = QIcon::fromTheme(name);
            break;
        }
    }
    if (icon.isNull())
        icon = QIcon(folder ? QStringLiteral(":/shelf/folder.svg") : QStringLiteral(":/shelf/file.svg"));
    return icon.pixmap(QSize(size, size), 2.0).toImage();
}

} // namespace

QImage forPath(const QString& path, int size)
{
    const QFileInfo info(path);
    return themed(info.isDir(), QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension), size);
}

QImage generic(int size)
{
    return themed(false, QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")), size);
}

} // namespace FileIcons
