#pragma once

#include "platform/Clock.h"
#include "shelf/ImageConverter.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfServices.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

class QMenu;
class ShelfStore;

// What the tiles of one shelf tab do beyond removing and sharing: reading a picture's text or
// QR code (the footer's first two chips), the tile's context menu of file actions, and the
// short notes their footers show. The notes are the tiles' own view state: they go with the
// tab. Work that is under way when the tab goes still ends on the shelf and the clipboard; only
// its note is not shown.
class ShelfTileActions : public QObject
{
    Q_OBJECT

public:
    // A flashed note stays this long.
    static constexpr std::chrono::milliseconds kFlash{1800};

    ShelfTileActions(ShelfStore& shelf, ShelfServices services, Clock& clock, QObject* parent = nullptr);
    ~ShelfTileActions() override;

    std::optional<QString> note(const QUuid& id) const;
    // Shows a note until replaced or cleared ("Working…" while something runs).
    void setNote(const QUuid& id, std::optional<QString> text);
    // Shows a note and clears it after kFlash, whatever the note is by then.
    void flash(const QUuid& id, const QString& text);

    // The "Copy text" chip: the tile's own picture.
    void copyText(const ShelfItem& item);
    // The "Scan QR code" chip.
    void scanQR(const ShelfItem& item);
    // The tile's context menu, built afresh each time it opens; `group` is what it acts on (the
    // whole selection when the tile is one of several selected, else the tile alone).
    void fillMenu(QMenu& menu, const ShelfItem& item, const QList<ShelfItem>& group);
    // Runs `job` on each of `images` in turn and shelves each new file right after its source;
    // `tile`'s note says "Working…" meanwhile and then how it went.
    void change(const ShelfItem& tile, const QList<ShelfItem>& images, const ImageConverter::Job& job);

    // The note after a run that wrote `written` of `items` files; `size` is the one new file's
    // size when a single item was converted and its size could be read.
    static QString resultText(qsizetype written, qsizetype items, std::optional<qint64> size);
    // The runs of non-space characters, line breaks counting as spaces.
    static qsizetype wordCount(const QString& text);
    // What "Copy text" shows after copying `text`: "1 word copied", "12 words copied".
    static QString copiedWords(const QString& text);
    // What "Scan QR code" shows after copying `payload`.
    static QString copiedPayload(const QString& payload);

    ShelfStore& shelf() const { return m_shelf; }
    const ShelfServices& services() const { return m_services; }

Q_SIGNALS:
    void notesChanged();

private:
    struct Run;
    static void step(const std::shared_ptr<Run>& run);
    static void finish(const Run& run);

    ShelfStore& m_shelf;
    ShelfServices m_services;
    Clock& m_clock;
    QHash<QUuid, QString> m_notes;
    // Every flash runs its own timer.
    std::map<quint64, std::unique_ptr<ClockTimer>> m_flashes;
    quint64 m_nextFlash = 0;
};
