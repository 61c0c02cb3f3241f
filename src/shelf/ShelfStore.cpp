/*
 * Keeps an ordered list of file references, mirrors it to the settings as a JSON array and
 * supplies a picture for each item. A change alters the list, emits itemsChanged and then calls
 * save(), which rewrites the whole array. thumbnail() answers at once from two caches; for an
 * image not yet cached it queues a decode on m_decoders, whose result returns to finishLoad()
 * through the event loop. remove() and clear() leave cached pictures in place until a delayed
 * clean-up compares them with the list.
 */
#include "shelf/ShelfStore.h"

#include "ui/FileIcons.h"
#include "ui/ImageScaling.h"
#include "ui/ImageSource.h"

#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace {

constexpr std::chrono::milliseconds kCleanupPause{1000};

// The stored value is UTF-8 JSON bytes; the settings file may hand it back as text.
std::optional<QByteArray> storedBytes(const QVariant& value)
{
    // Any other type counts as unreadable, and load() then sets the value aside.
    switch (value.typeId()) {
    case QMetaType::QByteArray: return value.toByteArray();
    case QMetaType::QString: return value.toString().toUtf8();
    default: return std::nullopt;
    }
}

struct Stored
{
    QString path;
    bool screenshot = false;
};

// Both keys are required and must have their types; anything else in an entry is ignored.
std::optional<QList<Stored>> decode(const nlohmann::json& json)
{
    if (!json.is_array())
        return std::nullopt;
    QList<Stored> entries;
    // One bad entry rejects the whole list, since at() throws on a missing key and get() on a
    // wrong type. load() then keeps the full value instead of going on with part of it.
    try {
        for (const nlohmann::json& element : json) {
            entries.append(Stored{QString::fromStdString(element.at("path").get<std::string>()),
                                  element.at("screenshot").get<bool>()});
        }
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return entries;
}

} // namespace

ShelfStore::ShelfStore(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    load();
}

ShelfStore::~ShelfStore()
{
    // Decodes that have not started are dropped; running ones finish before the fields go.
    m_decoders.clear();
    // Results already posted by these decodes are never delivered, as Qt discards queued calls to
    // a destroyed object.
    m_decoders.waitForDone();
}

ShelfItem ShelfStore::make(const QUrl& url, bool screenshot)
{
    // The id is new each time and is not stored, so the same file has another id after a restart.
    return ShelfItem{QUuid::createUuid(), url, screenshot};
}

bool ShelfStore::contains(const QUrl& url) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&url](const ShelfItem& item) { return item.url == url; });
}

void ShelfStore::add(const QList<QUrl>& urls, bool screenshot)
{
    bool changed = false;
    // From the last to the first, each inserted at the front: they end up in the given order.
    for (auto it = urls.crbegin(); it != urls.crend(); ++it) {
        // This also sees files inserted earlier in the loop, so of a repeated URL the last one
        // counts: a, b, a on an empty shelf ends up as b, a.
        if (contains(*it))
            continue;
        m_items.prepend(make(*it, screenshot));
        changed = true;
    }
    if (changed)
        Q_EMIT itemsChanged();
    save();
}

void ShelfStore::add(const QUrl& url, const ShelfItem& after)
{
    if (contains(url))
        return;
    const auto anchor = std::find_if(m_items.begin(), m_items.end(),
                                     [&after](const ShelfItem& item) { return item.id == after.id; });
    // Found at index 2, the new item goes in at 3; not found, it goes to the front.
    const qsizetype index = anchor == m_items.end() ? 0 : (anchor - m_items.begin()) + 1;
    m_items.insert(index, make(url, false));
    Q_EMIT itemsChanged();
    save();
}

void ShelfStore::remove(const QList<ShelfItem>& items)
{
    // Matching is by id, so an item that was removed and added again is not hit by an old copy of
    // it.
    QSet<QUuid> ids;
    for (const ShelfItem& item : items)
        ids.insert(item.id);
    if (m_items.removeIf([&ids](const ShelfItem& item) { return ids.contains(item.id); }) > 0)
        Q_EMIT itemsChanged();
    save();
    forgetThumbs();
}

void ShelfStore::clear()
{
    if (!m_items.isEmpty()) {
        m_items.clear();
        Q_EMIT itemsChanged();
    }
    save();
    forgetThumbs();
}

void ShelfStore::pruneMissing()
{
    QList<ShelfItem> kept;
    for (const ShelfItem& item : std::as_const(m_items)) {
        // A URL that is not a local file gives an empty path, which does not exist, so it is
        // dropped too.
        if (QFileInfo::exists(item.url.toLocalFile()))
            kept.append(item);
    }
    // The kept items are a subset in the same order, so equal counts mean nothing went.
    if (kept.size() == m_items.size())
        return;
    m_items = kept;
    Q_EMIT itemsChanged();
    save();
}

void ShelfStore::load()
{
    QSettings settings;
    const QVariant value = settings.value(defaultsKey());
    // Nothing stored yet is a normal start with an empty shelf, not a failure.
    if (!value.isValid())
        return;
    QList<Stored> entries;
    QString failure;
    if (const auto bytes = storedBytes(value)) {
        // With exceptions turned off, bad input comes back as a discarded value instead of
        // throwing.
        const auto json = nlohmann::json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
        if (json.is_discarded())
            failure = QStringLiteral("not valid JSON");
        else if (const auto decoded = decode(json))
            entries = *decoded;
        else
            failure = QStringLiteral("not in the expected form");
    } else {
        failure = QStringLiteral("not in the expected form");
    }
    if (!failure.isEmpty()) {
        // The next save would write over it: keep it beside, as the JSON stores keep a ".bak".
        qInfo().noquote() << QStringLiteral("Kestrum: could not read %1: %2").arg(defaultsKey(), failure);
        // This replaces an earlier copy under the same key; the unreadable value itself stays in
        // place until the first save.
        settings.setValue(defaultsKey() + QStringLiteral(".bak"), value);
        m_keptUnreadable = true;
        return;
    }
    // Entries whose file is gone are left out, but stay stored until the next save.
    for (const Stored& entry : std::as_const(entries)) {
        if (QFileInfo::exists(entry.path))
            m_items.append(make(QUrl::fromLocalFile(entry.path), entry.screenshot));
    }
    if (!m_items.isEmpty())
        Q_EMIT itemsChanged();
}

void ShelfStore::save()
{
    // The flag is cleared here so that the message is logged once.
    if (m_keptUnreadable) {
        m_keptUnreadable = false;
        qInfo().noquote()
            << QStringLiteral("Kestrum: %1 was unreadable at launch; kept a .bak copy before saving").arg(defaultsKey());
    }
    nlohmann::json array = nlohmann::json::array();
    for (const ShelfItem& item : std::as_const(m_items))
        array.push_back({{"path", item.url.toLocalFile().toStdString()}, {"screenshot", item.isScreenshot}});
    QSettings settings;
    // dump() throws on text that is not valid UTF-8. The key is then removed, so the next launch
    // finds no list instead of an outdated one.
    try {
        settings.setValue(defaultsKey(), QByteArray::fromStdString(array.dump()));
    } catch (const nlohmann::json::exception&) {
        settings.remove(defaultsKey());
    }
}

QImage ShelfStore::thumbnail(const ShelfItem& item)
{
    // Thumbnails are looked up first: finishLoad() stores its fallback icon there too, so an image
    // that failed to decode is not tried again while that entry lasts.
    if (const auto thumb = m_thumbs.constFind(item.url); thumb != m_thumbs.constEnd())
        return *thumb;
    if (const auto icon = m_icons.constFind(item.url); icon != m_icons.constEnd())
        return *icon;
    if (item.isImage()) {
        startLoad(item.url);
        return blank();
    }
    const QImage icon = FileIcons::forPath(item.url.toLocalFile());
    m_icons.insert(item.url, icon);
    return icon;
}

const QImage& ShelfStore::blank()
{
    static const QImage picture = [] {
        QImage image(160, 116, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(2.0);
        return image;
    }();
    return picture;
}

// Runs on a pool thread, so it must stay free of the store's fields. It returns a null image when
// both decoders fail, and finishLoad() puts an icon in its place.
QImage ShelfStore::downsampled(const QString& path)
{
    QImage thumb = ImageSource::thumbnail(path, thumbnailPixels);
    if (!thumb.isNull()) {
        thumb.setDevicePixelRatio(2.0);
        return thumb;
    }
    // A second, plain decode can still succeed where the scaled one gave up.
    const QImage full = ImageSource::read(path);
    return full.isNull() ? QImage() : ImageScaling::resized(full, fallbackPoints);
}

void ShelfStore::startLoad(const QUrl& url)
{
    // thumbnail() may be called many times while an image loads; this keeps it to one decode per
    // URL.
    if (m_loading.contains(url))
        return;
    m_loading.insert(url);
    const QString path = url.toLocalFile();
    // The decode touches nothing of the store; its picture hops back to the main thread.
    m_decoders.start([this, url, path] {
        QImage picture = downsampled(path);
        QMetaObject::invokeMethod(
            this, [this, url, picture = std::move(picture)] { finishLoad(url, picture); }, Qt::QueuedConnection);
    });
}

void ShelfStore::finishLoad(const QUrl& url, QImage picture)
{
    // The icon is fetched here rather than in the worker, so the lookup happens on the store's own
    // thread.
    if (picture.isNull())
        picture = FileIcons::forPath(url.toLocalFile());
    m_loading.remove(url);
    m_thumbs.insert(url, picture);
    Q_EMIT thumbsChanged();
}

void ShelfStore::forgetThumbs()
{
    // Each removal gets its own key, so a second one during the pause neither replaces nor cuts
    // short the first timer.
    const quint64 id = m_nextCleanup++;
    m_cleanups[id] = m_clock.after(kCleanupPause, [this, id] {
        // What is shelved after the pause decides: an item put back meanwhile keeps its picture.
        QSet<QUrl> shelved;
        for (const ShelfItem& item : std::as_const(m_items))
            shelved.insert(item.url);
        const auto unshelved = [&shelved](const ShelfPictures& pictures) {
            ShelfPictures kept;
            for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
                if (shelved.contains(it.key()))
                    kept.insert(it.key(), it.value());
            }
            return kept;
        };
        const ShelfPictures thumbs = unshelved(m_thumbs);
        // Filtering can only shrink the cache, so a smaller count is the sign that something went
        // and viewers need telling.
        if (thumbs.size() < m_thumbs.size()) {
            m_thumbs = thumbs;
            Q_EMIT thumbsChanged();
        }
        m_icons = unshelved(m_icons);
        // The handle goes once this call has returned.
        QMetaObject::invokeMethod(this, [this, id] { m_cleanups.erase(id); }, Qt::QueuedConnection);
    });
}
