/*
 * Applies one fixed set of view properties to a list that the caller owns.
 */
#include "agents/ListLook.h"

#include <QListView>
#include <QScrollBar>

namespace ListLook {

void apply(QListView& list)
{
    list.setFrameShape(QFrame::NoFrame);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setFocusPolicy(Qt::NoFocus);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view take one row's size for all, so rows of different heights would be misplaced.
    list.setUniformItemSizes(true);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.verticalScrollBar()->setSingleStep(12);
    list.setAutoFillBackground(false);
    // The viewport is a widget of its own and would otherwise fill its background over what lies
    // behind.
    list.viewport()->setAutoFillBackground(false);
    list.setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

} // namespace ListLook
