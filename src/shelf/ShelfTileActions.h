#pragma once

#include "platform/Clock.h"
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

// What the tiles of one shelf tab do beyond removing and sharing, and the short notes their
// footers show. The notes are the tiles' own view state: they go with the tab.
//
// Reading a picture's text or QR code (the footer's first two chips) and the tile's context
// menu of file actions are filled in here; until they are, those chips do nothing and a tile
// has no menu.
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

    ShelfStore& shelf() const { return m_shelf; }
    const ShelfServices& services() const { return m_services; }

Q_SIGNALS:
    void notesChanged();

private:
    ShelfStore& m_shelf;
    ShelfServices m_services;
    Clock& m_clock;
    QHash<QUuid, QString> m_notes;
    // Every flash runs its own timer.
    std::map<quint64, std::unique_ptr<ClockTimer>> m_flashes;
    quint64 m_nextFlash = 0;
};
