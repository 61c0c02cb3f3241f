#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QScreen;

// A window covering one whole screen with a still grab of it, above everything and outside
// the window manager's reach, for tools that let the user point at something on screen (the
// colour sampler, area and window screenshots). What the user picks is read from the grab, so
// the overlay itself never shows up in it. Escape cancels.
class ScreenOverlay : public QWidget
{
    Q_OBJECT

public:
    ScreenOverlay(QScreen* screen, const QPixmap& shot);

    const QPixmap& shot() const { return m_shot; }
    // Where the screen's own pixels start on the desktop: X11 keeps each screen's top left in
    // device pixels, and scales only its size.
    QPoint deviceOrigin() const { return m_origin; }

    // The grab's pixel under a point of this window, clamped to the grab.
    QPoint pixelAt(const QPoint& point) const;
    // The grab's pixels that a rectangle of this window covers, whole pixels outward, within the grab.
    QRect pixelRect(const QRectF& rect) const;
    // The part of this window that a rectangle of the grab's pixels shows.
    QRectF windowRect(const QRect& pixels) const;

Q_SIGNALS:
    void cancelled();

protected:
    // Paints the grab; subclasses draw over it.
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QPointF deviceScale() const;

private:
    QPixmap m_shot;
    QPoint m_origin;
};
