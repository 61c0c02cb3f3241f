/*
 * Configures a bare list view and links it to its model and delegate. The delegate's repaint
 * signal becomes an update of that row, and model changes make the layout ask for the size again.
 * Scrolling and relayout are reported through rowsMoved, and the mouse events that end a press or
 * hover are passed on to the delegate.
 */
#include "clipboard/ClipListView.h"

#include "clipboard/ClipDelegate.h"
#include "clipboard/ClipListModel.h"

#include <QMouseEvent>
#include <QScrollBar>

ClipListView::ClipListView(ClipListModel& model, ClipDelegate& delegate, QWidget* parent)
    : QListView(parent), m_model(model), m_delegate(delegate)
{
    setObjectName(QStringLiteral("clipList"));
    setModel(&model);
    setItemDelegate(&delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(16);
    // Without tracking, moves arrive only while a button is held and rows would not show a hover.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    connect(&delegate, &ClipDelegate::repaint, this, [this](const QModelIndex& index) { update(index); });
    // The size hint depends on the row count, so the layout has to query it again.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { updateGeometry(); });
}

QSize ClipListView::sizeHint() const
{
    return {QListView::sizeHint().width(), m_model.contentHeight()};
}

// Lets a layout make the list shorter than its rows, which then scroll.
QSize ClipListView::minimumSizeHint() const
{
    return {0, 0};
}

void ClipListView::updateGeometries()
{
    QListView::updateGeometries();
    Q_EMIT rowsMoved();
}

void ClipListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    Q_EMIT rowsMoved();
}

void ClipListView::mouseReleaseEvent(QMouseEvent* event)
{
    // Goes first, because a release on the pressed row reaches editorEvent(), which clears the
    // press; what is still pressed afterwards had no such release.
    QListView::mouseReleaseEvent(event);
    // A press that ended on another row, or between rows, is no click.
    if (m_delegate.pressing())
        m_delegate.releasePointer();
}

void ClipListView::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    m_delegate.releasePointer();
}
