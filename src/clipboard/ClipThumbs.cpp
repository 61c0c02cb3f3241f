#include "clipboard/ClipThumbs.h"

#include "clipboard/ClipboardStore.h"
#include "ui/FileIcons.h"
#include "ui/ImageScaling.h"
#include "ui/ImageSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QPointer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ClipThumbs::ClipThumbs(QObject* parent) : QObject(parent)
{
    // Two at a time: a 6000 x 4000 PNG takes 96 MB while it is decoded.
    m_decoders.setMaxThreadCount(2);
}

ClipThumbs::~ClipThumbs()
{
    m_decoders.clear();
    m_decoders.waitForDone();
}

ClipThumbs& ClipThumbs::shared()
{
    static QPointer<ClipThumbs> thumbs;
    if (!thumbs)
        thumbs = new ClipThumbs(QCoreApplication::instance());
    return *thumbs;
}

std::optional<QImage> ClipThumbs::image(const Clip& clip)
{
    if (const auto found = m_images.constFind(clip.id); found != m_images.constEnd())
        return found->isNull() ? std::nullopt : std::optional(*found);
    if (clip.content != Clip::Content::image || !clip.imageFile)
        return std::nullopt;
    const QString path = ClipboardStore::imagePath(clip);
    if (path.isEmpty())
        return std::nullopt;
    start(clip.id, path, Source::clip);
    return std::nullopt;
}

std::optional<QImage> ClipThumbs::fileImage(const Clip& clip)
{
    if (const auto found = m_fileImages.constFind(clip.id); found != m_fileImages.constEnd())
        return *found;
    if (!isImageFile(clip)) {
        m_fileImages.insert(clip.id, std::nullopt);
        return std::nullopt;
    }
    start(clip.id, clip.paths->first(), Source::file);
    return std::nullopt;
}

QImage ClipThumbs::icon(const Clip& clip)
{
    if (const auto found = m_icons.constFind(clip.id); found != m_icons.constEnd())
        return *found;
    const QStringList paths = clip.paths.value_or(QStringList());
    const QImage picture = paths.size() == 1 ? FileIcons::forPath(paths.first()) : FileIcons::generic();
    m_icons.insert(clip.id, picture);
    return picture;
}

void ClipThumbs::waitForDecodes()
{
    m_decoders.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

bool ClipThumbs::isImageFile(const Clip& clip)
{
    if (clip.content != Clip::Content::files || !clip.paths || clip.paths->size() != 1)
        return false;
    // By the name alone, as a file manager would: the contents are only read on a worker.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(clip.paths->first(), QMimeDatabase::MatchExtension);
    return type.name().startsWith(QLatin1String("image/"));
}

QImage ClipThumbs::decode(const QString& path)
{
    // Opened without blocking, so that a pipe or a device named like a picture cannot hold the
    // worker; then judged by what was opened, and decoded through that very descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat info;
    QImage picture;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const QString opened = QStringLiteral("/proc/self/fd/%1").arg(fd);
        const QImage thumb = ImageSource::thumbnail(opened, kSide);
        if (!thumb.isNull())
            picture = ImageScaling::resized(thumb, kSide);
    }
    ::close(fd);
    return picture;
}

void ClipThumbs::start(const QUuid& id, const QString& path, Source source)
{
    if (m_loading.contains(id))
        return;
    m_loading.insert(id);
    ++m_decodes;
    // The destructor waits for the workers, so `this` outlives every one of them.
    m_decoders.start([this, id, path, source] {
        const QImage picture = decode(path);
        QMetaObject::invokeMethod(
            this, [this, id, source, picture] { finish(id, source, picture); }, Qt::QueuedConnection);
    });
}

void ClipThumbs::finish(const QUuid& id, Source source, const QImage& picture)
{
    m_loading.remove(id);
    // A failure is kept too: one load per clip, since a clip's picture never changes.
    if (source == Source::clip)
        m_images.insert(id, picture);
    else
        m_fileImages.insert(id, picture.isNull() ? std::nullopt : std::optional(picture));
    Q_EMIT arrived(id);
}
