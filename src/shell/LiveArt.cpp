/*
 * Paints a cover, or a placeholder note, into a fixed rounded tile; `setImage` stores the picture
 * and schedules the repaint.
 */
#include "shell/LiveArt.h"

#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

LiveArt::LiveArt(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
}

void LiveArt::setImage(const QImage& image)
{
    // Equal cache keys mean the same image data, so setting an unchanged cover again causes no
    // repaint.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    update();
}

void LiveArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 5, 5);
    // The clip rounds the corners and also cuts off whatever part of the cover lies outside the
    // tile.
    painter.setClipPath(tile);
    if (m_image.isNull()) {
        painter.fillRect(rect(), Theme::grey(0.2));
        const int side = Icon::side(QStringLiteral("music.note"), 10);
        const QPixmap note = Icon::render(QStringLiteral("music.note"), side, Palette::mute(), devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), note);
        return;
    }
    // Filled and cropped, never letterboxed.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // A 300 by 200 cover scales to 30 by 20, so x is -5 and five points are lost on either side.
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter.drawImage(target, m_image);
}
