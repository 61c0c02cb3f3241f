/*
 * Shows a magnifying loupe beside the pointer over a still grab of one screen and reports the
 * grab's colour where the left button goes down. Enter, move and leave events all go through
 * movePointer, which stores the position and repaints the old and new loupe areas; paintEvent then
 * draws the magnified pixels there. Both the hex label and the emitted colour are read from
 * m_image, an RGB copy of the grab, at the pixel that pixelAt finds, so they follow the same
 * mapping.
 */
#include "platform/SamplerOverlay.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
constexpr int kCells = 11; // pixels across the loupe, the picked one in the middle
constexpr int kCell = 10;  // points per magnified pixel
constexpr int kLens = kCells * kCell;
constexpr int kLabel = 24;
constexpr int kGap = 22; // between the pointer and the loupe
} // namespace

SamplerOverlay::SamplerOverlay(QScreen* screen, const QPixmap& shot)
    : ScreenOverlay(screen, shot), m_image(shot.toImage().convertToFormat(QImage::Format_RGB32))
{
    // With the pointer already on this screen the loupe has a position from the first paint,
    // before any mouse event arrives.
    const QPoint pointer = QCursor::pos(screen);
    if (screen->geometry().contains(pointer))
        m_pointer = pointer - screen->geometry().topLeft();
}

QColor SamplerOverlay::colorAt(const QPoint& point) const
{
    if (m_image.isNull())
        return {};
    return m_image.pixelColor(pixelAt(point));
}

QRect SamplerOverlay::loupeRect() const
{
    if (!m_pointer)
        return {};
    // Below and right of the pointer, flipped where the screen ends.
    QRect lens(*m_pointer + QPoint(kGap, kGap), QSize(kLens, kLens + kLabel));
    // In a window 1000 wide with the pointer at x 900, the loupe would span 922 to 1031, so it
    // moves to end at 878 instead.
    if (lens.right() >= width())
        lens.moveRight(m_pointer->x() - kGap);
    if (lens.bottom() >= height())
        lens.moveBottom(m_pointer->y() - kGap);
    // Two points of margin for the outline, which is stroked astride the frame's edge; paintEvent
    // takes them off again.
    return lens.adjusted(-2, -2, 2, 2);
}

void SamplerOverlay::movePointer(std::optional<QPoint> point)
{
    // Taken before m_pointer changes, so the union also repaints what the old loupe covered;
    // either rectangle may be empty.
    const QRect before = loupeRect();
    m_pointer = point;
    update(before.united(loupeRect()));
}

void SamplerOverlay::paintEvent(QPaintEvent* event)
{
    ScreenOverlay::paintEvent(event);
    if (!m_pointer || m_image.isNull())
        return;
    const QRect frame = loupeRect().adjusted(2, 2, -2, -2);
    if (!frame.intersects(event->rect()))
        return;

    const QPoint centre = pixelAt(*m_pointer);
    // Near the grab's edge the copy reaches outside it; QImage fills that part with black, and the
    // picked pixel stays in the middle cell.
    const QImage cells = m_image.copy(centre.x() - kCells / 2, centre.y() - kCells / 2, kCells, kCells);
    const QRect lens(frame.topLeft(), QSize(kLens, kLens));
    QPainter painter(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(frame), 8, 8);

    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(frame, QColor(20, 20, 20));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(lens, cells);
    painter.setPen(QColor(0, 0, 0, 40));
    for (int i = 1; i < kCells; ++i) {
        painter.drawLine(lens.left() + i * kCell, lens.top(), lens.left() + i * kCell, lens.bottom());
        painter.drawLine(lens.left(), lens.top() + i * kCell, lens.right(), lens.top() + i * kCell);
    }
    const QRect middle(lens.left() + kCells / 2 * kCell, lens.top() + kCells / 2 * kCell, kCell, kCell);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(middle);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(middle.adjusted(-2, -2, 2, 2));
    painter.setPen(Qt::white);
    painter.drawText(QRect(lens.left(), lens.bottom(), kLens, kLabel), Qt::AlignCenter,
                     m_image.pixelColor(centre).name().toUpper());
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void SamplerOverlay::mouseMoveEvent(QMouseEvent* event)
{
    movePointer(event->position().toPoint());
}

void SamplerOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT picked(colorAt(event->position().toPoint()));
}

void SamplerOverlay::enterEvent(QEnterEvent* event)
{
    movePointer(event->position().toPoint());
}

void SamplerOverlay::leaveEvent(QEvent*)
{
    movePointer(std::nullopt);
}
