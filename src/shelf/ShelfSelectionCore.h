#pragma once

#include "shelf/ShelfItem.h"
#include "shelf/StripFrame.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>

// What the shelf's strip does with presses, drags, releases and arrow keys, as a file browser's
// icon view does: click, Shift-click and Ctrl-click, a rubber band from empty space, a keyboard
// cursor, and the press that turns into dragging the selected files out. Plain geometry on
// fixed tile sizes; it asks no widget anything. The shelf's items are handed to each call.
class ShelfSelectionCore
{
public:
    // Tiles are 100 points wide and 8 apart, the first at x = 0 of the row.
    static constexpr double kTileWidth = 100;
    static constexpr double kPitch = 108;
    // A press that travels this far (in window points) is a drag.
    static constexpr double kDragDistance = 4;

    struct Modifiers
    {
        bool shift = false;
        bool command = false; // Ctrl
    };

    // The pending press.
    struct Press
    {
        enum class Kind
        {
            tile,  // began on tile `id`
            empty, // began on empty strip space
        };
        Kind kind = Kind::empty;
        QUuid id;
        // A plain press on a tile already selected: a release without travel keeps that tile alone.
        bool settle = false;
        // What a rubber band adds to: the selection at the press when Shift or Ctrl was held.
        QSet<QUuid> base;
    };

    const QSet<QUuid>& ids() const { return m_ids; }
    const std::optional<QUuid>& cursor() const { return m_cursor; }
    const std::optional<QUuid>& anchor() const { return m_anchor; }
    // The rubber band, in viewport points.
    const std::optional<QRectF>& box() const { return m_box; }
    // Left presses that landed inside the strip.
    int presses() const { return m_presses; }
    const std::optional<Press>& press() const { return m_press; }
    bool moved() const { return m_moved; }

    // The selected items still on the shelf, in shelf order.
    QList<ShelfItem> selected(const QList<ShelfItem>& items) const;
    void selectAll(const QList<ShelfItem>& items);
    void clear();
    // Moves the cursor by `delta` tiles; `extend` selects the range from the anchor.
    void step(int delta, bool extend, const QList<ShelfItem>& items);
    // Keeps the selection consistent after the shelf changed from `before` to `after`.
    void itemsChanged(const QList<ShelfItem>& before, const QList<ShelfItem>& after);

    // A left press at `at` (window points).
    void down(QPointF at, Modifiers modifiers, const StripFrame& frame, const QList<ShelfItem>& items);
    // The left button dragged to `at`. True when the press became a drag of the selected tiles,
    // which the caller starts.
    bool dragged(QPointF at, const StripFrame& frame, const QList<ShelfItem>& items);
    void up();
    // A press of another window, the notch no longer open, the engine stopped: the pending press
    // and the band go; the selection stays.
    void cancel();

    // The tile at `point` (row points), if the point lies on one; gaps and the space past the
    // last tile are empty space.
    static std::optional<int> tileIndex(QPointF point, double height, qsizetype count);
    // On tile `index`'s remove button (its top-right corner) or its footer's chips.
    static bool onControls(QPointF point, int index, const ShelfItem& item, double height);
    static QRectF tileRect(int index, double height);

private:
    void pick(const QUuid& id);
    void selectRange(const QUuid& target, const QList<ShelfItem>& items);

    QSet<QUuid> m_ids;
    std::optional<QUuid> m_cursor;
    std::optional<QRectF> m_box;
    int m_presses = 0;
    std::optional<QUuid> m_anchor;
    std::optional<Press> m_press;
    QPointF m_downAt;
    bool m_moved = false;
};
