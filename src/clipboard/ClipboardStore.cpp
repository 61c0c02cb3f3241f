#include "clipboard/ClipboardStore.h"

#include "clipboard/Characters.h"
#include "clipboard/PasteboardWatcher.h"
#include "core/Sound.h"
#include "core/Sounds.h"
#include "core/Storage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QSet>

#include <sys/stat.h>

namespace {

constexpr qsizetype kNameLimit = 60;

// Canonically equivalent texts (a precomposed "é" and "e" with a combining accent) are the
// same text.
bool sameText(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Paths as the file URLs name them, without a trailing slash (a copied folder).
QString pathOf(const QUrl& url)
{
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString filesLabel(const QStringList& paths)
{
    if (paths.size() == 1)
        return lastComponent(paths.first());
    QStringList names;
    for (const QString& path : paths)
        names.append(lastComponent(path));
    return QString::number(paths.size()) + QStringLiteral(" files: ") + names.join(QStringLiteral(", "));
}

QString sizeText(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return QString();
    const QSize size = reader.size();
    if (!size.isValid())
        return QString();
    return QStringLiteral("%1 \u00D7 %2").arg(size.width()).arg(size.height());
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, "png").write(image) ? png : QByteArray();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An image file's own bytes when it is a PNG, else its image converted; none when it is not
// an image that loads.
std::optional<QByteArray> imageOfFile(const QString& path, QImage* image)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (!type.startsWith(QLatin1String("image/")))
        return std::nullopt;
    const QByteArray bytes = readFile(path);
    if (!image->loadFromData(bytes))
        return std::nullopt;
    return type == QLatin1String("image/png") ? bytes : pngOf(*image);
}

// What goes on the clipboard for the files that still exist; null when none does.
QMimeData* filesContents(const QStringList& paths)
{
    QList<QUrl> urls;
    QStringList names;
    QByteArray nautilus("copy");
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        urls.append(QUrl::fromLocalFile(path));
        names.append(lastComponent(path));
        nautilus += '\n' + urls.last().toEncoded();
    }
    if (urls.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setText(names.join(QLatin1Char('\n')));
    // GNOME's file managers paste files from their own type.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), nautilus);
    // The clipboard holds one image: a single image file offers its picture too.
    QImage image;
    if (urls.size() == 1) {
        if (const auto png = imageOfFile(urls.first().toLocalFile(), &image); png && !png->isEmpty()) {
            data->setData(QStringLiteral("image/png"), *png);
            data->setImageData(image);
        }
    }
    return data;
}

} // namespace

ClipboardStore::ClipboardStore(ClipboardPrivacy& privacy, Pasteboard& pasteboard, Clock& clock, QObject* parent)
    : QObject(parent), m_privacy(privacy), m_pasteboard(pasteboard), m_clock(clock), m_file(file)
{
    m_watcher = std::make_unique<PasteboardWatcher>(*this, pasteboard, privacy, clock);
    m_clips = load();
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ClipboardStore::writeUnsaved);
}

ClipboardStore::~ClipboardStore()
{
    writeUnsaved();
}

QString ClipboardStore::imageFolder()
{
    const QString folder = Storage::path(QStringLiteral("clips"));
    if (!QFileInfo::exists(folder))
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

QString ClipboardStore::imagePath(const Clip& clip)
{
    // Only a plain file name inside the clips folder: a hand-edited history must not reach
    // (or delete) files elsewhere.
    const QString name = clip.imageFile.value_or(QString());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return imageFolder() + QLatin1Char('/') + name;
}

QList<Clip> ClipboardStore::load()
{
    QList<Clip> clips = Storage::load<QList<Clip>>(file).value_or(QList<Clip>());
    clips.removeIf([](const Clip& clip) {
        if (clip.content != Clip::Content::image)
            return false;
        const QString path = imagePath(clip);
        return path.isEmpty() || !QFileInfo(path).isFile();
    });
    return clips;
}

QList<Clip> ClipboardStore::saved() const
{
    QList<Clip> clips;
    for (const Clip& clip : m_clips) {
        if (clip.saved)
            clips.append(clip);
    }
    return clips;
}

QList<Clip> ClipboardStore::recent() const
{
    QList<Clip> clips;
    for (const Clip& clip : m_clips) {
        if (!clip.saved)
            clips.append(clip);
    }
    return clips;
}

void ClipboardStore::insertAtTop(Clip clip)
{
    m_clips.prepend(std::move(clip));
}

Clip& ClipboardStore::moveToTop(QList<Clip>::iterator found)
{
    Clip clip = std::move(*found);
    m_clips.erase(found);
    clip.date = m_clock.now();
    insertAtTop(std::move(clip));
    return m_clips.first();
}

void ClipboardStore::record(const QString& text, bool saved)
{
    const auto found = std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& clip) {
        return clip.content == Clip::Content::text && sameText(clip.text, text);
    });
    if (found != m_clips.end()) {
        moveToTop(found).saved |= saved;
    } else {
        insertAtTop(Clip{QUuid::createUuid(), Clip::Content::text, text, m_clock.now(), saved, {}, {}, {}, {}});
    }
    playCopySound();
    trimAndSave();
}

void ClipboardStore::recordFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(pathOf(url));
    const auto found = std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& clip) {
        return clip.content == Clip::Content::files && clip.paths == paths;
    });
    if (found != m_clips.end()) {
        moveToTop(found);
    } else {
        insertAtTop(Clip{QUuid::createUuid(), Clip::Content::files, filesLabel(paths), m_clock.now(), false, {}, paths,
                         {}, {}});
    }
    playCopySound();
    trimAndSave();
}

void ClipboardStore::recordImage(const QByteArray& png)
{
    if (png.size() > maxImageBytes)
        return;
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex());
    const auto found = std::find_if(m_clips.begin(), m_clips.end(),
                                    [&](const Clip& clip) { return clip.digest == digest; });
    if (found != m_clips.end()) {
        moveToTop(found);
    } else {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
        // A failed write still records the clip; it is dropped at the next launch.
        Storage::writeAtomically(imageFolder() + QLatin1Char('/') + name, png);
        insertAtTop(Clip{QUuid::createUuid(), Clip::Content::image, QStringLiteral("Image ") + sizeText(png),
                         m_clock.now(), false, name, {}, digest, {}});
    }
    playCopySound();
    trimAndSave();
}

bool ClipboardStore::copy(const Clip& clip)
{
    QMimeData* data = nullptr;
    switch (clip.content) {
    case Clip::Content::text:
        data = new QMimeData;
        data->setText(clip.text);
        break;
    case Clip::Content::image: {
        const QString path = imagePath(clip);
        const QByteArray png = path.isEmpty() ? QByteArray() : readFile(path);
        if (png.isEmpty())
            break;
        data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QImage image;
        if (image.loadFromData(png, "PNG"))
            data->setImageData(image);
        break;
    }
    case Clip::Content::files: data = filesContents(clip.paths.value_or(QStringList())); break;
    }
    // Nothing left to put there: the user's clipboard stays as it is.
    if (!data)
        return false;

    m_watcher->consume(m_pasteboard.write(data));
    playCopySound();
    if (!clip.saved) {
        const auto found = std::find(m_clips.begin(), m_clips.end(), clip);
        if (found != m_clips.end()) {
            moveToTop(found);
            trimAndSave();
        }
    }
    return true;
}

void ClipboardStore::toggleSaved(const Clip& clip)
{
    const auto found = std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& c) { return c.id == clip.id; });
    if (found == m_clips.end())
        return;
    found->saved = !found->saved;
    if (!found->saved)
        found->date = m_clock.now();
    trimAndSave();
}

void ClipboardStore::rename(const Clip& clip, const QString& name)
{
    const auto found = std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& c) { return c.id == clip.id; });
    if (found == m_clips.end())
        return;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        found->name = std::nullopt;
    } else {
        found->name = Characters::left(trimmed, kNameLimit);
        found->saved = true;
    }
    trimAndSave();
}

void ClipboardStore::removeAll(const QList<Clip>& clips)
{
    if (clips.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const Clip& clip : clips)
        ids.insert(clip.id);
    m_clips.removeIf([&](const Clip& clip) { return ids.contains(clip.id); });
    for (const Clip& clip : clips) {
        if (const QString path = imagePath(clip); !path.isEmpty())
            QFile::remove(path);
    }
    trimAndSave();
}

void ClipboardStore::trimAndSave()
{
    QList<Clip> kept;
    QList<Clip> dropped;
    kept.reserve(m_clips.size());
    int unsaved = 0;
    for (Clip& clip : m_clips) {
        if (clip.saved || ++unsaved <= recentLimit)
            kept.append(std::move(clip));
        else
            dropped.append(std::move(clip));
    }
    m_clips = std::move(kept);
    Q_EMIT clipsChanged();
    for (const Clip& clip : dropped) {
        if (const QString path = imagePath(clip); !path.isEmpty())
            QFile::remove(path);
    }
    m_unsaved = true;
    writeUnsaved();
}

void ClipboardStore::writeUnsaved()
{
    // A failed write keeps the history unsaved: the next change writes it again, and so does quitting.
    if (m_unsaved && m_file.save(m_clips))
        m_unsaved = false;
}

void ClipboardStore::playCopySound()
{
    if (Sounds::copyStyle() == CopySound::off)
        return;
    // Restarted, so that quick copies each sound from the beginning.
    if (Sound* sound = Sounds::grab()) {
        sound->stop();
        sound->play();
    }
}
