#pragma once

#include "clipboard/Clip.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUuid>

#include <optional>

// The pictures clip rows show, made once per clip and kept for the whole run: thumbnails of
// image clips and of single image files, and file icons. Thumbnails are decoded on worker
// threads and arrive later through `arrived`; until then a row shows its fallback. Main thread.
class ClipThumbs : public QObject
{
    Q_OBJECT

public:
    // The longer side of a thumbnail, in points.
    static constexpr int kSide = 64;

    explicit ClipThumbs(QObject* parent = nullptr);
    ~ClipThumbs() override;

    // The one set every clipboard tab draws from.
    static ClipThumbs& shared();

    // An image clip's thumbnail; none until it has been decoded, or when it cannot be.
    std::optional<QImage> image(const Clip& clip);
    // A clip of one image file: the file's thumbnail; none otherwise, or not yet.
    std::optional<QImage> fileImage(const Clip& clip);
    // A files clip's icon: the file's own for one file, the generic document for several.
    QImage icon(const Clip& clip);

    // How many decodes have started since this set was made.
    int decodes() const { return m_decodes; }
    // Waits until every decode started so far has finished (tests and benchmarks).
    void waitForDecodes();

    // Whether a files clip is one file whose name says it is an image.
    static bool isImageFile(const Clip& clip);
    // A thumbnail at most `kSide` points on its longer side, read only from a regular file
    // (never blocking on a pipe or device, whatever its name); null when there is none.
    static QImage decode(const QString& path);

Q_SIGNALS:
    // A thumbnail, or the news that there is none, for the clip with this id.
    void arrived(const QUuid& id);

private:
    enum class Source
    {
        clip,
        file,
    };
    void start(const QUuid& id, const QString& path, Source source);
    void finish(const QUuid& id, Source source, const QImage& picture);

    QHash<QUuid, QImage> m_images;
    QHash<QUuid, std::optional<QImage>> m_fileImages;
    QHash<QUuid, QImage> m_icons;
    QSet<QUuid> m_loading;
    QThreadPool m_decoders;
    int m_decodes = 0;
};
