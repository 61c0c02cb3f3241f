#pragma once

#include "platform/ScreenOverlay.h"

#include <QImage>

#include <optional>

// One screen's part of the overlay sampler: the screen's still grab with a loupe that magnifies
// the pixels around the pointer. The colour picked is the grab's, so the loupe itself can never
// be picked.
class SamplerOverlay final : public ScreenOverlay
{
    Q_OBJECT

public:
    SamplerOverlay(QScreen* screen, const QPixmap& shot);

    // The grab's colour under a point of this window.
    QColor colorAt(const QPoint& point) const;

Q_SIGNALS:
    void picked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect loupeRect() const;
    void movePointer(std::optional<QPoint> point);

    QImage m_image;
    std::optional<QPoint> m_pointer; // where the loupe looks, while the pointer is over this screen
};
