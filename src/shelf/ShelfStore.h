#pragma once

#include "platform/Clock.h"
#include "shelf/ShelfItem.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUrl>

#include <map>
#include <memory>

using ShelfPictures = QHash<QUrl, QImage>;

// The shelf: references to files the user keeps at hand, newest first. It never copies, moves
// or deletes a file. Every change is written at once to the settings under "shelf.items"; a
// file that vanished is dropped at load and by pruneMissing(). It also hands out a picture per
// item: a thumbnail decoded off the main thread for images, the file-type icon otherwise.
// Main thread only.
class ShelfStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<ShelfItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(ShelfPictures thumbs READ thumbs NOTIFY thumbsChanged)

public:
    // Longest side of a decoded thumbnail, in pixels; it is shown at two pixels per point.
    static constexpr int thumbnailPixels = 440;
    // Longest side, in points, of a picture made by the fallback decoder.
    static constexpr int fallbackPoints = 220;

    explicit ShelfStore(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ShelfStore() override;

    const QList<ShelfItem>& items() const { return m_items; }
    QString defaultsKey() const { return QStringLiteral("shelf.items"); }
    const ShelfPictures& thumbs() const { return m_thumbs; }
    const ShelfPictures& icons() const { return m_icons; }
    const QSet<QUrl>& loading() const { return m_loading; }

    // Puts files at the front in the given order; a URL already on the shelf keeps its place.
    // Saves in every case.
    void add(const QList<QUrl>& urls, bool screenshot);
    // Puts one file right after `after` (at the front when `after` is gone). A URL already on
    // the shelf changes nothing and saves nothing.
    void add(const QUrl& url, const ShelfItem& after);
    // Takes items off by id; the files stay where they are. Saves in every case.
    void remove(const QList<ShelfItem>& items);
    void clear();
    // Drops items whose file no longer exists; writes and notifies only when one was dropped.
    void pruneMissing();

    // The picture to show now; never decodes on the calling thread and never notifies. An image
    // still loading shows `blank()`, and thumbsChanged follows when it is ready.
    QImage thumbnail(const ShelfItem& item);
    // An empty 80 by 58 point picture, shared.
    static const QImage& blank();

Q_SIGNALS:
    void itemsChanged();
    void thumbsChanged();

private:
    void load();
    void save();
    bool contains(const QUrl& url) const;
    static ShelfItem make(const QUrl& url, bool screenshot);

    void startLoad(const QUrl& url);
    void finishLoad(const QUrl& url, QImage picture);
    static QImage downsampled(const QString& path);
    void forgetThumbs();

    Clock& m_clock;
    QList<ShelfItem> m_items;
    ShelfPictures m_thumbs;
    ShelfPictures m_icons;
    QSet<QUrl> m_loading;
    // The stored value could not be decoded at launch: it was kept aside, and the first save says so.
    bool m_keptUnreadable = false;
    // Clean-ups waiting out their pause, each one for a removal.
    std::map<quint64, std::unique_ptr<ClockTimer>> m_cleanups;
    quint64 m_nextCleanup = 0;
    // Last, so it is destroyed (waiting for running decodes) before the fields they report to.
    QThreadPool m_decoders;
};
