#include "clipboard/ClipboardStore.h"

#include "clipboard/Characters.h"
#include "clipboard/ImageMimeData.h"
#include "clipboard/PasteboardWatcher.h"
#include "clipboard/TakeFrom.h"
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
// same text: they share this form.
QString canonical(const QString& text)
{
    // Most copied text is already in this form, and checking is cheaper than converting.
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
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

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    // The clipboard holds one image: a single image file offers its picture too, decoded when
    // a program asks for it.
    QMimeData* data = nullptr;
    if (urls.size() == 1) {
        const QString path = urls.first().toLocalFile();
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        if (type.startsWith(QLatin1String("image/")))
            data = ImageMimeData::fromFile(path, type);
    }
    if (!data)
        data = new QMimeData;
    data->setUrls(urls);
    data->setText(names.join(QLatin1Char('\n')));
    // GNOME's file managers paste files from their own type.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), nautilus);
    return data;
}

} // namespace

ClipboardStore::ClipboardStore(ClipboardPrivacy& privacy, Pasteboard& pasteboard, Clock& clock,
                               QObject* parent)
    : QObject(parent), m_privacy(privacy), m_pasteboard(pasteboard), m_clock(clock),
      m_writer(file, QStringLiteral("kestrum.clipboard"))
{
    m_watcher = std::make_unique<PasteboardWatcher>(*this, pasteboard, privacy, clock);
    m_clips = load();
    rebuildIndexes();
    // Quitting right after a copy must not lose it: the last write is waited for.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ClipboardStore::flush);
}

ClipboardStore::~ClipboardStore()
{
    flush();
}

void ClipboardStore::flush()
{
    handOver();
    m_writer.flush();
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
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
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

const ClipSignatures& ClipboardStore::signatures() const
{
    if (!m_signatures.made())
        m_signatures.make(m_clips);
    return m_signatures;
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

std::optional<QString> ClipboardStore::textKey(const Clip& clip)
{
    return clip.content == Clip::Content::text ? std::optional(canonical(clip.text)) : std::nullopt;
}

std::optional<QString> ClipboardStore::filesKey(const Clip& clip)
{
    if (clip.content != Clip::Content::files || !clip.paths)
        return std::nullopt;
    return clip.paths->join(QChar(0)); // no path holds a NUL
}

void ClipboardStore::index(const Clip& clip)
{
    if (const auto key = textKey(clip))
        m_byText.insert(*key, clip.id);
    if (clip.digest)
        m_byDigest.insert(*clip.digest, clip.id);
    if (const auto key = filesKey(clip))
        m_byFiles.insert(*key, clip.id);
}

void ClipboardStore::unindex(const Clip& clip)
{
    // Only a hand-edited file holds two clips of one text: then the next one down takes over,
    // found by the one search this needs.
    bool another = false;
    const auto drop = [&](QHash<QString, QUuid>& index, const std::optional<QString>& key) {
        if (key && index.value(*key) == clip.id) {
            index.remove(*key);
            another = true;
        }
    };
    drop(m_byText, textKey(clip));
    drop(m_byDigest, clip.digest);
    drop(m_byFiles, filesKey(clip));
    if (!another || !m_duplicates)
        return;
    for (auto it = m_clips.crbegin(); it != m_clips.crend(); ++it) {
        if (it->id == clip.id)
            continue;
        if (const auto key = textKey(*it); key && textKey(clip) == key)
            m_byText.insert(*key, it->id);
        if (it->digest && it->digest == clip.digest)
            m_byDigest.insert(*it->digest, it->id);
        if (const auto key = filesKey(*it); key && filesKey(clip) == key)
            m_byFiles.insert(*key, it->id);
    }
}

void ClipboardStore::rebuildIndexes()
{
    m_byText.clear();
    m_byDigest.clear();
    m_byFiles.clear();
    m_duplicates = false;
    m_unsaved =
        int(std::count_if(m_clips.cbegin(), m_clips.cend(), [](const Clip& clip) { return !clip.saved; }));
    // From the bottom up, so that the topmost clip of each key is the one found.
    for (auto it = m_clips.crbegin(); it != m_clips.crend(); ++it) {
        const auto text = textKey(*it);
        const auto files = filesKey(*it);
        m_duplicates = m_duplicates || (text && m_byText.contains(*text)) ||
                       (it->digest && m_byDigest.contains(*it->digest)) ||
                       (files && m_byFiles.contains(*files));
        index(*it);
    }
}

qsizetype ClipboardStore::indexOf(const QUuid& id) const
{
    // From both ends at once: the clips found again are mostly recent ones near the top, or
    // old saved ones near the bottom.
    for (qsizetype top = 0, bottom = m_clips.size() - 1; top <= bottom; ++top, --bottom) {
        if (m_clips.at(top).id == id)
            return top;
        if (m_clips.at(bottom).id == id)
            return bottom;
    }
    return -1;
}

Clip ClipboardStore::takeAt(qsizetype at)
{
    // The shorter side moves: a clip near the top is taken out by shifting the clips above it
    // down one place, not the thousands below it up.
    const bool fromTheTop = at < m_clips.size() / 2;
    m_signatures.takeAt(at, fromTheTop);
    return takeFrom(m_clips, at, fromTheTop);
}

qsizetype ClipboardStore::indexOf(const QHash<QString, QUuid>& index, const std::optional<QString>& key) const
{
    if (!key)
        return -1;
    const auto found = index.constFind(*key);
    return found == index.constEnd() ? -1 : indexOf(*found);
}

void ClipboardStore::insertAtTop(Clip clip)
{
    m_signatures.prepend(clip);
    index(clip);
    m_unsaved += clip.saved ? 0 : 1;
    m_clips.prepend(std::move(clip));
}

Clip& ClipboardStore::moveToTop(qsizetype at)
{
    Clip clip = takeAt(at);
    m_unsaved -= clip.saved ? 0 : 1;
    clip.date = m_clock.now();
    insertAtTop(std::move(clip)); // now the topmost clip of each of its keys
    return m_clips.first();
}

void ClipboardStore::setSaved(Clip& clip, bool saved)
{
    if (clip.saved != saved)
        m_unsaved += saved ? -1 : 1;
    clip.saved = saved;
}

void ClipboardStore::record(const QString& text, bool saved)
{
    Clip clip{QUuid(), Clip::Content::text, text, {}, saved, {}, {}, {}, {}};
    if (const qsizetype found = indexOf(m_byText, textKey(clip)); found >= 0) {
        Clip& moved = moveToTop(found);
        setSaved(moved, moved.saved || saved);
    } else {
        clip.id = QUuid::createUuid();
        clip.date = m_clock.now();
        insertAtTop(std::move(clip));
    }
    playCopySound();
    trimAndSave();
}

void ClipboardStore::recordFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(pathOf(url));
    Clip clip{QUuid(), Clip::Content::files, {}, {}, false, {}, paths, {}, {}};
    if (const qsizetype found = indexOf(m_byFiles, filesKey(clip)); found >= 0) {
        moveToTop(found);
    } else {
        clip.id = QUuid::createUuid();
        clip.text = filesLabel(paths);
        clip.date = m_clock.now();
        insertAtTop(std::move(clip));
    }
    playCopySound();
    trimAndSave();
}

void ClipboardStore::recordImage(const QByteArray& png)
{
    if (png.size() > maxImageBytes)
        return;
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex());
    if (const qsizetype found = indexOf(m_byDigest, digest); found >= 0) {
        moveToTop(found);
    } else {
        const QString name =
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
        // A failed write still records the clip; it is dropped at the next launch.
        Storage::writeAtomically(imageFolder() + QLatin1Char('/') + name, png);
        insertAtTop(Clip{QUuid::createUuid(),
                         Clip::Content::image,
                         QStringLiteral("Image ") + sizeText(png),
                         m_clock.now(),
                         false,
                         name,
                         {},
                         digest,
                         {}});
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
        data = ImageMimeData::fromPng(png);
        break;
    }
    case Clip::Content::files:
        data = filesContents(clip.paths.value_or(QStringList()));
        break;
    }
    // Nothing left to put there: the user's clipboard stays as it is.
    if (!data)
        return false;

    m_watcher->consume(m_pasteboard.write(data));
    playCopySound();
    if (!clip.saved) {
        // Only while it stands unchanged in the list.
        const qsizetype found = indexOf(clip.id);
        if (found >= 0 && m_clips.at(found) == clip) {
            moveToTop(found);
            trimAndSave();
        }
    }
    return true;
}

void ClipboardStore::toggleSaved(const Clip& clip)
{
    const qsizetype at = indexOf(clip.id);
    if (at < 0)
        return;
    Clip* found = &m_clips[at];
    setSaved(*found, !found->saved);
    if (!found->saved)
        found->date = m_clock.now();
    trimAndSave();
}

void ClipboardStore::rename(const Clip& clip, const QString& name)
{
    const qsizetype at = indexOf(clip.id);
    if (at < 0)
        return;
    Clip* found = &m_clips[at];
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        found->name = std::nullopt;
    } else {
        found->name = Characters::left(trimmed, kNameLimit);
        setSaved(*found, true);
    }
    m_signatures.update(at, *found);
    trimAndSave();
}

void ClipboardStore::removeAll(const QList<Clip>& clips)
{
    if (clips.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const Clip& clip : clips)
        ids.insert(clip.id);
    QList<bool> kept(m_clips.size());
    for (qsizetype i = 0; i < m_clips.size(); ++i)
        kept[i] = !ids.contains(m_clips.at(i).id);
    qsizetype to = 0;
    for (qsizetype i = 0; i < m_clips.size(); ++i) {
        if (kept.at(i))
            m_clips[to++] = std::move(m_clips[i]);
    }
    m_clips.resize(to);
    m_signatures.keep(kept);
    rebuildIndexes();
    for (const Clip& clip : clips) {
        if (const QString path = imagePath(clip); !path.isEmpty())
            QFile::remove(path);
    }
    trimAndSave();
}

void ClipboardStore::trimAndSave()
{
    // The unsaved clips past the 60 newest: usually none, or the one that a new copy pushed
    // out, found from the top without walking the saved clips below it.
    QList<qsizetype> dropping;
    int unsaved = 0;
    for (qsizetype i = 0; i < m_clips.size() && dropping.size() < m_unsaved - recentLimit; ++i) {
        if (!m_clips.at(i).saved && ++unsaved > recentLimit)
            dropping.append(i);
    }
    QList<Clip> dropped;
    for (auto it = dropping.crbegin(); it != dropping.crend(); ++it)
        dropped.append(takeAt(*it));
    m_unsaved -= int(dropped.size());
    for (const Clip& clip : std::as_const(dropped))
        unindex(clip);
    Q_EMIT clipsChanged();
    for (const Clip& clip : std::as_const(dropped)) {
        if (const QString path = imagePath(clip); !path.isEmpty())
            QFile::remove(path);
    }
    // Handed to the writer at the next turn of the event loop: changes made in one turn (a
    // copy and the trim after it) are one snapshot, and a burst of changes costs no copying.
    if (m_saveQueued)
        return;
    m_saveQueued = true;
    QMetaObject::invokeMethod(this, &ClipboardStore::handOver, Qt::QueuedConnection);
}

void ClipboardStore::handOver()
{
    if (!m_saveQueued)
        return;
    m_saveQueued = false;
    // The list is shared with the writer, not copied.
    m_writer.save([history = &m_history, clips = m_clips]() -> std::optional<QByteArray> {
        return history->encode(clips);
    });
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
