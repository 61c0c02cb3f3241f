#pragma once

#include "clipboard/ClipListState.h"
#include "clipboard/ClipRow.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class ClipListModel;
class ClipThumbs;
class Clock;

// Paints the clipboard list's rows, clips and section headers alike, and turns the pointer
// over them into the row's looks (hover, press) and actions: a click on a row, its star or a
// header's action.
class ClipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ClipDelegate(const ClipListState& state, ClipThumbs& thumbs, Clock& clock, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The row as it draws itself at `index`.
    ClipRow row(const QModelIndex& index, bool hovered) const;
    // The pointer left the list, or a press ended away from where it began.
    void releasePointer();
    bool pressing() const { return m_press.index.isValid(); }

Q_SIGNALS:
    // A click on a clip row (outside its star), by visible-list position.
    void clicked(qsizetype position);
    void starClicked(qsizetype position);
    void repaint(const QModelIndex& index);

private:
    enum class Region
    {
        none,
        main,
        star,
        action,
    };
    struct Pointer
    {
        QPersistentModelIndex index;
        Region region = Region::none;
        int action = -1;

        bool operator==(const Pointer& other) const = default;
    };

    Pointer hit(const QModelIndex& index, const QRectF& rect, const QPointF& point) const;
    void setHover(const Pointer& hover);

    const ClipListState& m_state;
    ClipThumbs& m_thumbs;
    Clock& m_clock;
    Pointer m_hover;
    Pointer m_press;
};
