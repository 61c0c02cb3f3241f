#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QScreen;

// One screen's part of the overlay sampler: a full-screen window showing a still grab of that
// screen, with a loupe that magnifies the pixels around the pointer. The colour picked is the
// grab's, so the loupe itself can never be picked.
class SamplerOverlay final : public QWidget
{
    Q_OBJECT

public:
    SamplerOverlay(QScreen* screen, const QPixmap& shot);

    // The grab's colour under a point of this window.
    QColor colorAt(const QPoint& point) const;

Q_SIGNALS:
    void picked(const QColor& color);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint pixelAt(const QPoint& point) const;
    QRect loupeRect() const;
    void movePointer(std::optional<QPoint> point);

    QPixmap m_shot;
    QImage m_image;
    std::optional<QPoint> m_pointer; // where the loupe looks, while the pointer is over this screen
};
