/*
 * Paints the shelf's tiles in one widget and turns pointer positions into tiles and tile buttons
 * by arithmetic on a fixed pitch. Two lists work side by side: the store's items decide what can
 * be hovered, pressed or asked for help, while m_shown decides what is drawn and where, including
 * tiles that have left the shelf and are still fading. itemsChanged() rebuilds m_shown from the
 * present drawing positions and starts a timer, tick() repaints until the animation is over, and
 * paintEvent() interpolates. Both lists are matched by item id, since an index may mean another
 * tile after a change.
 */
#include "shelf/ShelfRow.h"

#include "shelf/AirDrop.h"
#include "shelf/AnchorNSView.h"
#include "shelf/ShelfSelection.h"
#include "shelf/ShelfSelectionCore.h"
#include "shelf/ShelfStore.h"
#include "shelf/ShelfTileActions.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
// The distance from one tile's left edge to the next, shared with the selection's hit test so that
// painting and hit testing agree.
constexpr double kPitch = ShelfSelectionCore::kPitch;
// The 200 ms animation gets about 12 repaints at this interval.
constexpr auto kFrame = 16ms;
} // namespace

ShelfRow::ShelfRow(ShelfStore& shelf, ShelfSelection& selection, ShelfTileActions& actions,
                   ShelfServices services, Clock& clock, QWidget* parent)
    : QWidget(parent), m_shelf(shelf), m_selection(selection), m_actions(actions), m_services(services),
      m_clock(clock), m_progress(Tween::easeOut(std::chrono::duration<double>(kAnimation).count(), 1))
{
    setObjectName(QStringLiteral("ShelfRow"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // Tiles present at the start are at rest: from equals to and both appear values are 1, so they
    // are drawn the same at any progress.
    const QList<ShelfItem>& items = m_shelf.items();
    for (qsizetype i = 0; i < items.size(); ++i)
        m_shown.append(Shown{items[i], kPitch * i, kPitch * i, 1, 1});
    // The row becomes the anchor's parent, so the anchor moves with the row when it scrolls and
    // the selection can read the scroll position from it. Changing a widget's parent hides it,
    // hence the show().
    if (AnchorNSView* content = m_selection.content()) {
        content->setParent(this);
        content->show();
    }
    connect(&m_shelf, &ShelfStore::thumbsChanged, this, qOverload<>(&QWidget::update));
    connect(&m_selection, &ShelfSelection::idsChanged, this, qOverload<>(&QWidget::update));
    connect(&m_actions, &ShelfTileActions::notesChanged, this, qOverload<>(&QWidget::update));
    resize(sizeHint());
    placeAnchor();
}

ShelfRow::~ShelfRow() = default;

QSize ShelfRow::sizeHint() const
{
    const qsizetype count = m_shelf.items().size();
    // The last tile needs no full pitch, so 8 comes off once. An empty shelf is a case of its own:
    // the formula would give -8 and a total width of -4, where this gives the padding alone, 4.
    const int tiles = count ? int(kPitch * count) - 8 : 0;
    return {tiles + 2 * kPadding, ShelfTile::height()};
}

void ShelfRow::placeAnchor()
{
    // The anchor starts at the padding, so x = 0 in it is the first tile's left edge, the same
    // origin as in hoverAt(). It must be placed again whenever the number of tiles changes.
    if (AnchorNSView* content = m_selection.content())
        content->setGeometry(kPadding, 0, sizeHint().width() - 2 * kPadding, ShelfTile::height());
}

// Built anew on each call from the shelf, the hover and the selection, so it is never out of date.
// The index must be within the shelf's list, as at() requires.
ShelfTile ShelfRow::tile(int index) const
{
    const ShelfItem& item = m_shelf.items().at(index);
    const QSet<QUuid>& ids = m_selection.ids();
    const bool selected = ids.contains(item.id);
    // A lone selected tile shows its hover look, with its buttons, wherever the pointer is.
    const bool hovering = m_hovered == item.id || (selected && ids.size() == 1);
    // An unselected tile stands for itself alone even while others are selected, so its menu does
    // not act on the selection.
    const QList<ShelfItem> group =
        selected && ids.size() >= 2 ? m_selection.selected() : QList<ShelfItem>{item};
    return ShelfTile(item, hovering, selected, group, m_actions.note(item.id));
}

void ShelfRow::hoverAt(std::optional<double> x)
{
    std::optional<QUuid> next;
    const QList<ShelfItem>& items = m_shelf.items();
    // Conversion to int rounds towards zero, so without this test an x of -0.5 would hit tile 0.
    if (x && *x >= 0) {
        const int index = int(*x / kPitch);
        // The tile's right edge still counts; the gap after it does not.
        if (*x - kPitch * index <= ShelfTile::kWidth && index < items.size())
            next = items[index].id;
    }
    // The pointer mostly moves within one tile, and this spares a repaint for each such move.
    if (next == m_hovered)
        return;
    m_hovered = next;
    update();
}

std::optional<int> ShelfRow::tileAt(QPointF point, QPointF* local) const
{
    // Takes the left padding off, so that x = 0 is the first tile's left edge. The local point is
    // written only on a hit; on a miss the caller's value stays untouched.
    const QPointF row = point - QPointF(kPadding, 0);
    const std::optional<int> index =
        ShelfSelectionCore::tileIndex(row, ShelfTile::height(), m_shelf.items().size());
    if (index && local)
        *local = row - QPointF(kPitch * *index, 0);
    return index;
}

// The old list is not needed: m_shown tells more, as it also holds tiles that are still on their
// way out and how far each has moved.
void ShelfRow::itemsChanged(const QList<ShelfItem>& before)
{
    (void)before;
    // The tiles are about to move under a pointer that may be still, so neither the hover nor a
    // half-finished click may carry over to whichever tile arrives there.
    m_hovered.reset();
    m_pressed.reset();
    // Every tile starts from where it is drawn now.
    const double p = progress();
    QHash<QUuid, Shown> now;
    for (const Shown& shown : std::as_const(m_shown)) {
        Shown at = shown;
        // A tile halfway from 0 to 100 starts again from 50, so a change during an animation
        // causes no jump.
        at.from = shown.from + (shown.to - shown.from) * p;
        at.appearFrom = shown.appearFrom + (shown.appearTo - shown.appearFrom) * p;
        now.insert(shown.item.id, at);
    }
    QList<Shown> next;
    const QList<ShelfItem>& items = m_shelf.items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto it = now.constFind(items[i].id);
        if (it != now.constEnd()) {
            // Keeps its present place and opacity as the start, so a tile that returns while
            // fading out grows back from where it was.
            next.append(Shown{items[i], it->from, kPitch * i, it->appearFrom, 1});
            // What remains in the hash after this loop is exactly the tiles that have left the
            // shelf.
            now.erase(it);
        } else {
            next.append(Shown{items[i], kPitch * i, kPitch * i, 0, 1}); // comes in where it will stay
        }
    }
    // A leaving tile fades where it stands, and one that is already invisible is dropped. They are
    // appended after the shelved tiles and so are painted over them.
    for (const Shown& gone : std::as_const(now)) {
        if (gone.appearFrom > 0)
            next.append(Shown{gone.item, gone.from, gone.from, gone.appearFrom, 0});
    }
    m_shown = next;
    m_progress.jumpTo(0);
    m_progress.animateTo(1, m_clock.elapsed());
    // A timer that is still running from an earlier change is kept; only the progress starts over.
    if (!m_timer)
        m_timer = m_clock.every(kFrame, [this] { tick(); });
    // The row takes its final size at once and only the tiles inside it animate. The anchor
    // follows, so hit testing works on the new layout from the start.
    resize(sizeHint());
    placeAnchor();
    updateGeometry();
    update();
}

double ShelfRow::progress() const
{
    return m_progress.value(m_clock.elapsed());
}

void ShelfRow::tick()
{
    // At the end, tiles that have faded out are dropped and the rest are put at rest with from
    // equal to to, so that the next change starts from settled positions.
    if (!m_progress.moving(m_clock.elapsed())) {
        QList<Shown> rest;
        for (Shown shown : std::as_const(m_shown)) {
            if (shown.appearTo <= 0)
                continue;
            shown.from = shown.to;
            shown.appearFrom = shown.appearTo;
            rest.append(shown);
        }
        m_shown = rest;
        update();
        m_timer.reset(); // last: this destroys the running timer
        return;
    }
    update();
}

void ShelfRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Maps each id to its index in the shelf, because positions in m_shown need not match it while
    // tiles are leaving.
    QHash<QUuid, int> indices;
    const QList<ShelfItem>& items = m_shelf.items();
    for (qsizetype i = 0; i < items.size(); ++i)
        indices.insert(items[i].id, int(i));
    const double p = progress();
    const double height = ShelfTile::height();
    for (const Shown& shown : std::as_const(m_shown)) {
        const double x = shown.from + (shown.to - shown.from) * p;
        const double appear = shown.appearFrom + (shown.appearTo - shown.appearFrom) * p;
        if (appear <= 0)
            continue;
        const auto index = indices.constFind(shown.item.id);
        const bool shelved = index != indices.constEnd();
        // A leaving tile has no index for tile(), so it is drawn plain, neither hovered nor
        // selected and as a group of one.
        const ShelfTile drawn = shelved ? tile(*index) : ShelfTile(shown.item, false, false, {shown.item});
        // A tile leaving the shelf keeps the picture it had; nothing is loaded for it anew.
        const QUrl& url = shown.item.url;
        const QImage picture =
            shelved ? m_shelf.thumbnail(shown.item) : m_shelf.thumbs().value(url, m_shelf.icons().value(url));
        // Each tile is moved, faded and scaled on its own; without save and restore these would
        // add up from tile to tile.
        painter.save();
        painter.translate(kPadding + x, 0);
        if (appear < 1) {
            // Coming in or going out: fading, and growing from or shrinking to 80 %.
            const double scale = 0.8 + 0.2 * appear;
            painter.setOpacity(appear);
            painter.translate(ShelfTile::kWidth / 2.0, height / 2);
            painter.scale(scale, scale);
            painter.translate(-ShelfTile::kWidth / 2.0, -height / 2);
        }
        drawn.paint(painter, picture);
        painter.restore();
    }
}

void ShelfRow::mouseMoveEvent(QMouseEvent* event)
{
    // Into tile coordinates; a point in the padding on either side counts as outside the row.
    const double x = event->position().x() - kPadding;
    hoverAt(x >= 0 && x <= width() - 2 * kPadding ? std::optional<double>(x) : std::nullopt);
    QWidget::mouseMoveEvent(event);
}

void ShelfRow::leaveEvent(QEvent* event)
{
    hoverAt(std::nullopt);
    QWidget::leaveEvent(event);
}

void ShelfRow::mousePressEvent(QMouseEvent* event)
{
    // Any new press drops the one before it, so pressing a second button during a click calls that
    // click off.
    m_pressed.reset();
    if (event->button() != Qt::LeftButton)
        return;
    QPointF local;
    if (const std::optional<int> index = tileAt(event->position(), &local)) {
        // Only a press on one of the tile's buttons is kept. The id is stored and not the index,
        // so the release can check that it is over the same tile.
        if (const auto control = tile(*index).control(local))
            m_pressed = Pressed{m_shelf.items().at(*index).id, *control};
    }
    event->accept();
}

void ShelfRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is used up whatever comes of it, so a later release cannot act on it again.
    const std::optional<Pressed> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    QPointF local;
    const std::optional<int> index = tileAt(event->position(), &local);
    if (!index)
        return;
    const ShelfTile under = tile(*index);
    // A button acts when it is released over itself.
    if (under.item().id == pressed->id && under.control(local) == pressed->control)
        perform(under.item(), pressed->control);
}

// Acts on the one tile whose button was clicked, even when that tile is part of a larger
// selection.
void ShelfRow::perform(const ShelfItem& item, ShelfTile::Control control)
{
    switch (control) {
    case ShelfTile::Control::remove:
        m_shelf.remove({item});
        break;
    case ShelfTile::Control::share:
        AirDrop::send({item.url}, m_services.share);
        break;
    case ShelfTile::Control::copyText:
        m_actions.copyText(item);
        break;
    case ShelfTile::Control::scanQR:
        m_actions.scanQR(item);
        break;
    }
}

void ShelfRow::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<int> index = tileAt(event->pos());
    if (!index)
        return;
    // Both the tile and its group go to the menu: the group is the whole selection if this tile is
    // in it and at least two are selected, otherwise the tile alone.
    const ShelfTile under = tile(*index);
    // Shown without a loop of its own; it goes when it closes, or with the row.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_actions.fillMenu(*menu, under.item(), under.group());
    if (menu->isEmpty()) {
        // A menu that is never shown never closes, so delete-on-close would not remove it and it
        // would stay until the row goes.
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}

bool ShelfRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QPointF local;
        if (const std::optional<int> index = tileAt(help->pos(), &local)) {
            // In this widget's coordinates: Qt keeps the help up while the pointer stays within
            // this one tile.
            const QRect area(int(kPadding + kPitch * *index), 0, ShelfTile::kWidth, ShelfTile::height());
            QToolTip::showText(help->globalPos(), tile(*index).toolTip(local), this, area);
        } else {
            QToolTip::hideText();
            // Ignoring the event lets Qt offer the help request to the parent widgets.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}
