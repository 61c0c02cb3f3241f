#include "shelf/AcceptDrop.h"

#include "shelf/ShelfStore.h"

#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

bool isLocalFile(const QUrl& url)
{
    // "file://otherhost/..." names a file of another machine.
    return url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
}

} // namespace

bool carriesFiles(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    return std::any_of(urls.begin(), urls.end(), isLocalFile);
}

bool acceptDrop(const QMimeData& data, ShelfStore& store)
{
    bool answer = false;
    QPointer<ShelfStore> shelf(&store);
    const QList<QUrl> urls = data.urls();
    for (const QUrl& url : urls) {
        if (!isLocalFile(url))
            continue;
        answer = true;
        // "file://localhost/x" is the file /x; toLocalFile() would make it the network path
        // "//localhost/x", which names nothing here.
        const QUrl file = QUrl::fromLocalFile(url.path());
        QMetaObject::invokeMethod(
            &store,
            [shelf, file] {
                if (shelf)
                    shelf->add({file}, false);
            },
            Qt::QueuedConnection);
    }
    return answer;
}
