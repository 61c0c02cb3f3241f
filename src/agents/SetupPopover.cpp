/*
 * Places and paints a popup whose shape hangs on one number, the arrow's x. popUp() settles the
 * size first, because place() centres by width; place() then moves the window, stores m_arrowX and
 * cuts the mask from outline(), the same path paintEvent() fills. A new size while the popover is
 * visible runs place() again, so position, mask and painting stay in step.
 */
#include "agents/SetupPopover.h"

#include "ui/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

SetupPopover::SetupPopover(QWidget* anchor, Pasteboard* pasteboard, Clock& clock)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint), m_anchor(anchor),
      m_list(new SetupList(pasteboard, clock, this))
{
    setObjectName(QStringLiteral("SetupPopover"));
    // A click on the badge while the popover shows only closes it.
    setAttribute(Qt::WA_NoMouseReplay);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding + kArrowHeight, kPadding, kPadding);
    // The window takes its size from the layout, so a list that grows or shrinks resizes the
    // popover and reaches resizeEvent().
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_list->setFixedWidth(kListWidth);
    layout->addWidget(m_list);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(false);
}

void SetupPopover::popUp()
{
    adjustSize();
    place();
    show();
}

void SetupPopover::place()
{
    const QPoint tip = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, m_anchor->height()));
    QRect frame(QPoint(tip.x() - width() / 2, tip.y()), size());
    // Kept on the anchor's screen; the arrow still points at the anchor.
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect room = screen->geometry();
        // The width is 270 + 2 * 16 = 302. On a screen from 0 to 1919 a tip at 1880 asks for left
        // 1729 and gets 1618. The inner max keeps the upper bound from dropping below the lower
        // one, which std::clamp forbids, when the popover is wider than the screen.
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - width())));
    }
    // Measured after the clamp, so the tip at 1880 gives 262 here instead of the centre, 151. The
    // bounds, 19 and 283 at a width of 302, keep the arrow's base off the rounded corners.
    m_arrowX = std::clamp(tip.x() - frame.left(), int(kRadius) + kArrowWidth / 2,
                          width() - int(kRadius) - kArrowWidth / 2);
    move(frame.topLeft());
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    update();
}

QPainterPath SetupPopover::outline() const
{
    QPainterPath card;
    card.addRoundedRect(QRectF(0, kArrowHeight, width(), height() - kArrowHeight), kRadius, kRadius);
    QPainterPath arrow;
    // The base lies half a pixel inside the card, so the two shapes overlap and unite into one
    // outline.
    arrow.moveTo(m_arrowX - kArrowWidth / 2.0, kArrowHeight + 0.5);
    arrow.lineTo(m_arrowX, 0);
    arrow.lineTo(m_arrowX + kArrowWidth / 2.0, kArrowHeight + 0.5);
    arrow.closeSubpath();
    return card.united(arrow);
}

void SetupPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    painter.fillPath(shape, Qt::black);
    // A faint edge sets the card off the black notch behind it.
    painter.setPen(QPen(Theme::grey(0.22), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void SetupPopover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        place();
}

void SetupPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}
