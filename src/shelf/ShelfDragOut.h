#pragma once

#include "shelf/ShelfItem.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <functional>

// What dragging tiles out of the shelf offers and shows: the selected files in shelf order,
// each with its picture fitted into its tile's thumbnail box, in the row's coordinates.
namespace ShelfDragOut {

struct Piece
{
    QUrl url;
    QRectF frame; // row points, y down
    QImage picture;
};

// The picture fitted whole, never enlarged, into the 80 by 58 box of tile `index`.
QRectF frame(int index, QSizeF picture);
// One piece per selected item, in shelf order, whatever order they were selected in.
QList<Piece> pieces(const QList<ShelfItem>& items, const QSet<QUuid>& ids,
                    const std::function<QImage(const ShelfItem&)>& picture);
// The pieces drawn at their frames as one picture; `origin` receives where its top-left lies
// in the row.
QPixmap compose(const QList<Piece>& pieces, QPointF* origin, qreal devicePixelRatio = 2);

} // namespace ShelfDragOut
