/*
 * Turns the URLs into absolute paths, dropping those that are not local or no longer exist, and
 * opens a chooser when a path remains and the service is available.
 */
#include "shelf/AirDrop.h"

#include "platform/ShareService.h"
#include "shelf/ShareChooser.h"

#include <QFileInfo>

namespace AirDrop {

ShareChooser* send(const QList<QUrl>& urls, ShareService* service)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QFileInfo::exists(path))
            paths.append(QFileInfo(path).absoluteFilePath());
    }
    if (paths.isEmpty() || !service || !service->available())
        return nullptr;
    return ShareChooser::open(paths, *service);
}

} // namespace AirDrop
