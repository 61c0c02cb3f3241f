/*
 * Derives an item's type and size from its URL alone: the type from the name, the size from the
 * file itself, with sizeLabel() falling back on byteSize().
 */
#include "shelf/ShelfItem.h"

#include "shelf/ByteCount.h"
#include "ui/ImageSource.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

bool ShelfItem::isImage() const
{
    // The URL's path, not the local file: a name is all the type lookup needs.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension);
    if (type.name().startsWith(QLatin1String("image/")))
        return true;
    // Some image formats are registered under another prefix and only inherit from an image type.
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [](const QString& name) { return name.startsWith(QLatin1String("image/")); });
}

qint64 ShelfItem::byteSize() const
{
    const QFileInfo info(url.toLocalFile());
    return info.isFile() ? info.size() : 0;
}

QString ShelfItem::sizeLabel() const
{
    if (isScreenshot) {
        const QSize pixels = ImageSource::pixelSize(url.toLocalFile());
        // A screenshot that is missing or no longer reads as an image falls through to the byte
        // count.
        if (pixels.isValid())
            return QStringLiteral("%1 × %2").arg(pixels.width()).arg(pixels.height());
    }
    return ByteCount::fileSize(byteSize());
}
