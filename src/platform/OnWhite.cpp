/*
 * Paints an image with an alpha channel onto an opaque white one of the same size.
 */
#include "platform/OnWhite.h"

#include <QColorSpace>
#include <QPainter>

namespace OnWhite {

QImage flattened(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setColorSpace(image.colorSpace());
    // With the same ratio on both sides, a 200 pixel image at ratio 2 is drawn 100 units wide and
    // fills `flat` exactly.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), image);
    return flat;
}

} // namespace OnWhite
