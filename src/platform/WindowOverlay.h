#pragma once

#include "platform/ScreenOverlay.h"

#include <QList>

#include <optional>

// One screen's part of a window screenshot: the window under the pointer is highlighted, and a
// click on it gives its pixels from the screen's still grab (the part on this screen). A click
// where no window is selects nothing.
class WindowOverlay final : public ScreenOverlay
{
    Q_OBJECT

public:
    // `windows`: the windows that can be picked, frontmost first, in the desktop's device pixels.
    WindowOverlay(QScreen* screen, const QPixmap& shot, QList<QRect> windows);

Q_SIGNALS:
    void chosen(const QImage& pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The grab's pixels of the frontmost window under a point of this window.
    std::optional<QRect> windowAt(const QPointF& point) const;
    void hover(std::optional<QRect> window);

    QList<QRect> m_windows;
    std::optional<QRect> m_hovered;
};
