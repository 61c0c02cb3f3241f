#pragma once

#include "platform/ScreenOverlay.h"

#include <optional>

// One screen's part of an area screenshot: the user drags out a rectangle over the screen's
// still grab, and gets those pixels of the grab. A click without a drag selects nothing.
class AreaOverlay final : public ScreenOverlay
{
    Q_OBJECT

public:
    AreaOverlay(QScreen* screen, const QPixmap& shot);

Q_SIGNALS:
    void chosen(const QImage& pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // In window coordinates; empty while nothing is dragged.
    QRectF selection() const;

    std::optional<QPointF> m_anchor;
    QPointF m_pointer;
};
