#include "shell/NotchContentEffect.h"

#include <QPainter>

#include <cmath>

void NotchContentEffect::setFrame(const NotchContentTransition::Frame& frame)
{
    m_frame = frame;
    update();
}

void NotchContentEffect::draw(QPainter* painter)
{
    QPoint offset;
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull() || m_frame.opacity <= 0)
        return;
    if (m_frame.blur >= 0.5) {
        // Shrinking and growing back softens the picture about as much as a blur of that
        // radius, at a fraction of the cost; it only lasts a tenth of a second.
        const qreal ratio = pixmap.devicePixelRatio();
        const double factor = 1.0 / (1.0 + m_frame.blur / 2);
        const QSize small(std::max(1, int(pixmap.width() * factor)), std::max(1, int(pixmap.height() * factor)));
        pixmap = pixmap.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(pixmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    const QRectF bounds = boundingRect();
    painter->save();
    painter->setOpacity(painter->opacity() * m_frame.opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(bounds.center().x(), bounds.top());
    painter->scale(m_frame.scale, m_frame.scale);
    painter->translate(-bounds.center().x(), -bounds.top());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
