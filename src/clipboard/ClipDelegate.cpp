/*
 * Draws the clipboard list's rows and turns mouse events over them into clicks. paint() and hit()
 * both go through row(), which joins the model's clip with the tab's shared state and the clock,
 * so the areas that react match those drawn. Mouse events enter at editorEvent(), which asks hit()
 * for the region, updates the hover, and on release compares the result with the stored press
 * before it emits a click. Hover and press hold persistent indexes, so they follow their rows when
 * others are inserted.
 */
#include "clipboard/ClipDelegate.h"

#include "clipboard/ClipListModel.h"
#include "clipboard/ClipThumbs.h"
#include "clipboard/SectionLabel.h"
#include "platform/Clock.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The cast is unchecked: the index must be valid and come straight from a ClipListModel, not from
// a proxy.
const ClipListModel& listOf(const QModelIndex& index)
{
    return *static_cast<const ClipListModel*>(index.model());
}

} // namespace

ClipDelegate::ClipDelegate(const ClipListState& state, ClipThumbs& thumbs, Clock& clock, QObject* parent)
    : QStyledItemDelegate(parent), m_state(state), m_thumbs(thumbs), m_clock(clock)
{
}

// For clip rows only: a header's position is -1, which has no clip. The selection is matched by
// position, the other marks by clip id.
ClipRow ClipDelegate::row(const QModelIndex& index, bool hovered) const
{
    const ClipListModel& list = listOf(index);
    const qsizetype position = list.position(index.row());
    const Clip& clip = list.clip(position);
    ClipRow row(clip);
    row.selected = m_state.selected == position;
    row.flash = m_state.flashed == clip.id;
    row.copied = m_state.copied.contains(clip.id);
    row.picking = m_state.picking;
    row.picked = m_state.picked.contains(clip.id);
    row.hovered = hovered;
    // The pressed look lasts while the hover equals the press: it goes when the pointer slides
    // onto the star and returns when it comes back.
    row.pressed = m_press.index == index && m_press.region == Region::main && m_hover == m_press;
    row.naming = m_state.naming == clip.id;
    row.now = m_clock.now();
    return row;
}

void ClipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ClipListModel& list = listOf(index);
    const QRectF rect(option.rect);
    if (const auto section = list.header(index.row())) {
        const int hovered = m_hover.index == index && m_hover.region == Region::action ? m_hover.action : -1;
        list.label(*section).paint(*painter, rect, hovered);
        return;
    }
    row(index, m_hover.index == index).paint(*painter, rect, m_thumbs);
}

QSize ClipDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int height = listOf(index).header(index.row()) ? SectionLabel::kHeight : ClipRow::kHeight;
    return {option.rect.width() > 0 ? option.rect.width() : 1, height};
}

ClipDelegate::Pointer ClipDelegate::hit(const QModelIndex& index, const QRectF& rect, const QPointF& point) const
{
    Pointer pointer;
    if (!index.isValid() || !rect.contains(point))
        return pointer;
    // Set even if no region is hit below, so a row still looks hovered while the pointer is over
    // its name field.
    pointer.index = index;
    const ClipListModel& list = listOf(index);
    if (const auto section = list.header(index.row())) {
        pointer.action = list.label(*section).actionAt(rect, point);
        if (pointer.action >= 0)
            pointer.region = Region::action;
        return pointer;
    }
    const ClipRow::Layout parts = row(index, true).layout(rect);
    // Pick mode draws no star, so there its area counts as part of the main region.
    if (!m_state.picking && parts.star.contains(point))
        pointer.region = Region::star;
    else if (m_state.naming != list.clip(list.position(index.row())).id)
        pointer.region = Region::main; // while naming, clicks belong to the name field
    return pointer;
}

void ClipDelegate::setHover(const Pointer& hover)
{
    if (hover == m_hover)
        return;
    // Copied before m_hover is overwritten. The new hover is stored before the signals go out, so
    // a slot that reads it sees the new state; moving from main to star within a row emits one
    // repaint.
    const QPersistentModelIndex before = m_hover.index;
    m_hover = hover;
    if (before.isValid())
        Q_EMIT repaint(before);
    if (hover.index.isValid() && hover.index != before)
        Q_EMIT repaint(hover.index);
}

void ClipDelegate::releasePointer()
{
    // The pressed row may not be the hovered one, so it gets a repaint of its own.
    const QPersistentModelIndex pressed = m_press.index;
    m_press = {};
    setHover({});
    if (pressed.isValid())
        Q_EMIT repaint(pressed);
}

bool ClipDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const Pointer pointer = hit(index, QRectF(option.rect), mouse->position());
    setHover(pointer);
    if (type == QEvent::MouseMove)
        return false;
    if (mouse->button() != Qt::LeftButton)
        return pointer.region != Region::none && type != QEvent::MouseButtonRelease;

    // A double click arrives in place of a second press and is stored like one: press, release,
    // double click, release give two clicks.
    if (type != QEvent::MouseButtonRelease) {
        m_press = pointer;
        if (pointer.index.isValid())
            Q_EMIT repaint(pointer.index);
        return pointer.region != Region::none;
    }

    const Pointer pressed = m_press;
    m_press = {};
    if (pressed.index.isValid())
        Q_EMIT repaint(pressed.index);
    // Index, region and action must all agree: a press on a header's action 0 released on action 1
    // runs neither.
    if (pressed.region == Region::none || !(pressed == pointer))
        return pointer.region != Region::none;

    const ClipListModel& list = listOf(index);
    switch (pointer.region) {
    case Region::main: Q_EMIT clicked(list.position(index.row())); break;
    case Region::star: Q_EMIT starClicked(list.position(index.row())); break;
    case Region::action: {
        // Run from a copy: the action may well rebuild the list and its headers.
        const auto section = list.header(index.row());
        const std::function<void()> run = list.label(*section).actions.value(pointer.action).run;
        if (run)
            run();
        break;
    }
    case Region::none: break;
    }
    return true;
}

bool ClipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid() || listOf(index).header(index.row()))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Pointer pointer = hit(index, QRectF(option.rect), event->pos());
    const ClipRow shown = row(index, true);
    const QString tip = pointer.region == Region::star ? shown.starTip() : pointer.region == Region::main ? shown.mainTip()
                                                                                                  : QString();
    // An empty tip also takes down one left from the region the pointer was over before.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view->viewport());
    return true;
}
