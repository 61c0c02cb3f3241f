/*
 * Turns the selected shelf items into one drag picture. pieces() picks the items and uses frame()
 * to place each in row coordinates; compose() then draws them into a pixmap just large enough for
 * all. Its origin lets the caller line that pixmap up with the tiles.
 */
#include "shelf/ShelfDragOut.h"

#include "shelf/ShelfSelectionCore.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ShelfDragOut {

QRectF frame(int index, QSizeF picture)
{
    const double w = picture.width();
    const double h = picture.height();
    // The floor of 1 avoids dividing by zero for an empty picture, and the cap of 1.0 prevents
    // enlarging. A 160 by 58 picture gets scale 0.5, so 80 by 29, and in tile 0 lies at x 10, y
    // 23.5.
    const double scale = std::min({80 / std::max(w, 1.0), 58 / std::max(h, 1.0), 1.0});
    const double width = w * scale;
    const double height = h * scale;
    // Centred on the tile, and in the 58-point box whose top is 9 points below the row's top.
    return QRectF(ShelfSelectionCore::kPitch * index + 50 - width / 2, (58 - height) / 2 + 9, width, height);
}

QList<Piece> pieces(const QList<ShelfItem>& items, const QSet<QUuid>& ids,
                    const std::function<QImage(const ShelfItem&)>& picture)
{
    QList<Piece> list;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ShelfItem& item = items[i];
        if (!ids.contains(item.id))
            continue;
        const QImage image = picture(item);
        // The index counts unselected items too, so gaps between the selected tiles survive in the
        // drag picture.
        list.append(Piece{item.url, frame(int(i), image.deviceIndependentSize()), image});
    }
    return list;
}

QPixmap compose(const QList<Piece>& pieces, QPointF* origin, qreal devicePixelRatio)
{
    QRectF bounds;
    for (const Piece& piece : pieces)
        bounds = bounds.isNull() ? piece.frame : bounds.united(piece.frame);
    if (origin)
        *origin = bounds.topLeft();
    // Rounded up so fractional edges are not cut off, and at least 1 by 1, since a painter cannot
    // draw on a null pixmap when there are no pieces.
    const QSize size(std::max(1, int(std::ceil(bounds.width()))),
                     std::max(1, int(std::ceil(bounds.height()))));
    QPixmap pixmap(size * devicePixelRatio);
    // Set before painting, so that the painter works in points and not in device pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Piece& piece : pieces)
        painter.drawImage(piece.frame.translated(-bounds.topLeft()), piece.picture);
    return pixmap;
}

} // namespace ShelfDragOut
