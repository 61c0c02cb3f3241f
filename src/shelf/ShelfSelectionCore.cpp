/*
 * Turns presses, drags, releases and arrow steps over a row of fixed-size tiles into a set of
 * selected ids, a cursor and an anchor. down() records a pending press, dragged() either gives a
 * tile press up to a file drag or grows a rubber band from an empty one, and up() settles a click
 * that did not travel. The calls must come in that order, as the later two act on the press and
 * point down() left. Hit tests work in row coordinates, while the band is kept in viewport ones.
 */
#include "shelf/ShelfSelectionCore.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives -1 for an id that is not in the list; callers test or clamp the result before using it as
// an index.
qsizetype indexOf(const QList<ShelfItem>& items, const QUuid& id)
{
    const auto it =
        std::find_if(items.begin(), items.end(), [&id](const ShelfItem& item) { return item.id == id; });
    return it == items.end() ? -1 : it - items.begin();
}

// Half-open containment, as a view's bounds contain a point.
bool inside(QSizeF bounds, QPointF point)
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < bounds.width() && point.y() < bounds.height();
}

// Two rectangles overlap with an area; one without area overlaps nothing.
bool overlaps(const QRectF& a, const QRectF& b)
{
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return false;
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// A rectangle wholly outside gets zero size, never a negative one: from x 320 to 350 in a width of
// 300, the width is max(0, 300 - 320) = 0, and overlaps() then matches nothing.
QRectF clipped(const QRectF& rect, QSizeF bounds)
{
    const double left = std::max(rect.left(), 0.0);
    const double top = std::max(rect.top(), 0.0);
    const double right = std::min(rect.right(), bounds.width());
    const double bottom = std::min(rect.bottom(), bounds.height());
    return QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

} // namespace

QList<ShelfItem> ShelfSelectionCore::selected(const QList<ShelfItem>& items) const
{
    // Walking the items rather than the id set gives the list's order and skips ids that have no
    // item.
    QList<ShelfItem> list;
    for (const ShelfItem& item : items) {
        if (m_ids.contains(item.id))
            list.append(item);
    }
    return list;
}

void ShelfSelectionCore::selectAll(const QList<ShelfItem>& items)
{
    // The cursor and anchor stay where they were, so the next step() goes on from the old cursor.
    m_ids.clear();
    for (const ShelfItem& item : items)
        m_ids.insert(item.id);
}

void ShelfSelectionCore::clear()
{
    m_ids.clear();
    m_cursor.reset();
    m_anchor.reset();
}

void ShelfSelectionCore::pick(const QUuid& id)
{
    m_ids = {id};
    m_cursor = id;
    m_anchor = id;
}

void ShelfSelectionCore::selectRange(const QUuid& target, const QList<ShelfItem>& items)
{
    const qsizetype to = indexOf(items, target);
    if (to < 0)
        return;
    // Without an anchor in the list, the range is the target alone.
    const qsizetype anchored = m_anchor ? indexOf(items, *m_anchor) : -1;
    const qsizetype from = anchored >= 0 ? anchored : to;
    // Each range replaces the one before. With the anchor at 4, a target of 1 selects 1 to 4, and
    // a following target of 6 selects 4 to 6.
    m_ids.clear();
    for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
        m_ids.insert(items[i].id);
    m_cursor = target;
    if (!m_anchor)
        m_anchor = target; // a range never moves an existing anchor
}

void ShelfSelectionCore::step(int delta, bool extend, const QList<ShelfItem>& items)
{
    if (items.isEmpty())
        return;
    const qsizetype count = items.size();
    qsizetype start = m_cursor ? indexOf(items, *m_cursor) : -1;
    // Starting just outside the list makes the addition below work: of 5 tiles, +1 goes from -1 to
    // 0, and -1 goes from 5 to 4.
    if (start < 0)
        start = delta > 0 ? -1 : count; // the first step lands on the first or the last tile
    // Clamping stops the cursor at the ends instead of wrapping round.
    const qsizetype next = std::clamp<qsizetype>(start + delta, 0, count - 1);
    if (extend)
        selectRange(items[next].id, items);
    else
        pick(items[next].id);
}

void ShelfSelectionCore::itemsChanged(const QList<ShelfItem>& before, const QList<ShelfItem>& after)
{
    QSet<QUuid> present;
    for (const ShelfItem& item : after)
        present.insert(item.id);
    m_ids.intersect(present);
    if (m_anchor && !present.contains(*m_anchor))
        m_anchor.reset();
    if (!m_cursor || present.contains(*m_cursor))
        return;
    // The cursor's tile has gone.
    const qsizetype was = std::max<qsizetype>(indexOf(before, *m_cursor), 0);
    // The minimum covers deletion of the last tile: index 4 of 5 goes, 4 remain, and min(4, 3)
    // picks the new last one.
    if (after.size() == before.size() - 1 && !after.isEmpty() && m_ids.isEmpty()) {
        // One tile deleted from the keyboard: the one that took its place carries on.
        pick(after[std::min(was, after.size() - 1)].id);
        return;
    }
    // With other tiles still selected the cursor moves to one of them; the set is unordered, so
    // which one is not fixed.
    if (m_ids.isEmpty())
        m_cursor.reset();
    else
        m_cursor = *m_ids.constBegin();
}

void ShelfSelectionCore::down(QPointF at, Modifiers modifiers, const StripFrame& frame,
                              const QList<ShelfItem>& items)
{
    // Reset before the bounds test, so that a press outside leaves nothing for dragged() or up()
    // to act on.
    m_press.reset();
    m_moved = false;
    m_downAt = at;
    if (!inside(frame.viewportSize, frame.toViewport(at)))
        return;
    ++m_presses;
    const QPointF point = frame.toContent(at);
    const std::optional<int> index = tileIndex(point, frame.contentHeight, items.size());
    if (!index) {
        // The selection is not touched yet: up() clears it after a plain click, and dragged()
        // replaces it once a band grows.
        m_press = Press{
            Press::Kind::empty, {}, false, modifiers.shift || modifiers.command ? m_ids : QSet<QUuid>()};
        return;
    }
    const ShelfItem& item = items[*index];
    // No press is pending after this, so the following drag and release change nothing here.
    if (onControls(point, *index, item, frame.contentHeight))
        return; // the tile's own button takes it
    const QUuid id = item.id;
    // Tested before Shift, so with both held the tile is toggled.
    if (modifiers.command) {
        if (m_ids.contains(id))
            m_ids.remove(id);
        else
            m_ids.insert(id);
        m_cursor = id;
        m_anchor = id;
        m_press = Press{Press::Kind::tile, id, false, {}};
    } else if (modifiers.shift) {
        selectRange(id, items);
        m_press = Press{Press::Kind::tile, id, false, {}};
    } else if (m_ids.contains(id)) {
        m_cursor = id; // keep the selection, so that all of it can be dragged
        m_press = Press{Press::Kind::tile, id, true, {}};
    } else {
        pick(id);
        m_press = Press{Press::Kind::tile, id, false, {}};
    }
}

bool ShelfSelectionCore::dragged(QPointF at, const StripFrame& frame, const QList<ShelfItem>& items)
{
    if (!m_press)
        return false;
    // Travel is measured in a straight line: (3, 2) is about 3.6 and still a click, (3, 3) is
    // about 4.2 and a drag. Once passed, moving back does not undo it.
    if (!m_moved) {
        const QPointF travel = at - m_downAt;
        if (std::hypot(travel.x(), travel.y()) < kDragDistance)
            return false;
        m_moved = true;
    }
    if (m_press->kind == Press::Kind::tile) {
        const QUuid id = m_press->id;
        m_press.reset(); // the rest of this gesture is the drag's
        // False after a Ctrl press that has just taken this tile out of the selection, so no drag
        // starts from it.
        return m_ids.contains(id);
    }
    const QPointF from = frame.toViewport(m_downAt);
    const QPointF to = frame.toViewport(at);
    const QRectF band(QPointF(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                      QPointF(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    m_box = clipped(band, frame.viewportSize);
    // Taking the origin away turns viewport points into row points: with the origin at -108,
    // viewport x 10 becomes 118, which lies on tile 1 (108 to 208).
    const QRectF inContent = m_box->translated(-frame.contentOrigin);
    // Built anew from the base on every move, so tiles the band has drawn back from are dropped
    // again.
    QSet<QUuid> ids = m_press->base;
    std::optional<QUuid> last;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (overlaps(tileRect(int(i), frame.contentHeight), inContent)) {
            ids.insert(items[i].id);
            last = items[i].id;
        }
    }
    m_ids = ids;
    // The cursor follows the rightmost tile touched, and stays put when the band touches none.
    if (last)
        m_cursor = last;
    return false;
}

void ShelfSelectionCore::up()
{
    // After a band has grown, the selection it made is left as it is.
    if (m_press && !m_moved) {
        if (m_press->kind == Press::Kind::tile) {
            if (m_press->settle)
                pick(m_press->id); // a click on one tile of several keeps that one
        } else if (m_press->base.isEmpty()) {
            clear(); // a plain click on empty space
        }
    }
    m_press.reset();
    m_box.reset();
}

void ShelfSelectionCore::cancel()
{
    m_press.reset();
    m_box.reset();
}

std::optional<int> ShelfSelectionCore::tileIndex(QPointF point, double height, qsizetype count)
{
    if (point.x() < 0 || point.y() < 0 || point.y() > height)
        return std::nullopt;
    // Compared as a double before the cast, so a very large x cannot overflow the int. An x of 105
    // gives tile 0 but fails the width test below, being in the gap; 108 gives tile 1.
    const double whole = std::floor(point.x() / kPitch);
    if (whole >= double(count))
        return std::nullopt;
    const int index = int(whole);
    // Inside the tile's rectangle, whose right and bottom edges are not its own.
    if (point.x() >= index * kPitch + kTileWidth || point.y() >= height)
        return std::nullopt;
    return index;
}

bool ShelfSelectionCore::onControls(QPointF point, int index, const ShelfItem& item, double height)
{
    // Measured from the tile's own left edge; the fixed numbers below are positions within a tile
    // 100 wide.
    const double x = point.x() - kPitch * index;
    if (x >= 76 && point.y() <= 25)
        return true; // the remove button's corner
    // Around the centre at 50, an image's chips span 5 to 95 and those of other files 35 to 65, so
    // a footer press at 80 hits a control only on an image.
    const double reach = item.isImage() ? 45 : 15;
    return point.y() >= height - 31 && std::abs(x - 50) <= reach; // the footer's chips
}

QRectF ShelfSelectionCore::tileRect(int index, double height)
{
    return QRectF(kPitch * index, 0, kTileWidth, height);
}
