/*
 * A sideways scrolling area around the row of tiles, with a see-through layer on top for the
 * rubber band and the drop highlight. The band comes from ShelfSelection and the drop state from
 * NotchModel; their signals only ask the layer to repaint, and paintOverlay() then reads the
 * current values. Each resize fits the layer and the selection's anchor view to the viewport, so a
 * band in viewport points can be painted without conversion. Wheel events are turned into
 * horizontal scrolling before the base class sees them.
 */
#include "shelf/ShelfStrip.h"

#include "notch/NotchModel.h"
#include "shelf/AnchorNSView.h"
#include "shelf/ShelfPalette.h"
#include "shelf/ShelfRow.h"
#include "shelf/ShelfSelection.h"
#include "shelf/ShelfShapes.h"
#include "shelf/ShelfTile.h"
#include "ui/Capsule.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

namespace {

// Drawn over the strip, taking no clicks.
class Overlay : public QWidget
{
public:
    Overlay(std::function<void(QPainter&)> paint, QWidget* parent)
        : QWidget(parent), m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

} // namespace

ShelfStrip::ShelfStrip(ShelfRow* row, ShelfSelection& selection, NotchModel& model, QWidget* parent)
    : QScrollArea(parent), m_row(row), m_selection(selection), m_model(model),
      m_overlay(new Overlay([this](QPainter& painter) { paintOverlay(painter); }, this))
{
    setObjectName(QStringLiteral("ShelfStrip"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // Hidden bars still keep their range and value, which viewportEvent() uses to scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setWidget(m_row);
    m_row->setAutoFillBackground(false);
    setFixedHeight(ShelfTile::height());
    // The selection may have no anchor view. When there is one, lower() puts it beneath the row.
    if (AnchorNSView* anchor = m_selection.viewport()) {
        anchor->setParent(viewport());
        anchor->lower();
        anchor->show();
    }
    // The layer is a sibling of the viewport, so raising it puts it above all the tiles.
    m_overlay->raise();
    connect(&m_selection, &ShelfSelection::boxChanged, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_model, &NotchModel::dropTargetedChanged, m_overlay, qOverload<>(&QWidget::update));
}

QSize ShelfStrip::sizeHint() const
{
    return {m_row->sizeHint().width(), ShelfTile::height()};
}

QSize ShelfStrip::minimumSizeHint() const
{
    // A width of 0 lets a layout make the strip narrower than its row, which then scrolls.
    return {0, ShelfTile::height()};
}

void ShelfStrip::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The anchor is a child of the viewport and takes its rect(); the layer is a child of the
    // strip and needs the viewport's position as well, hence geometry().
    if (AnchorNSView* anchor = m_selection.viewport())
        anchor->setGeometry(viewport()->rect());
    m_overlay->setGeometry(viewport()->geometry());
}

bool ShelfStrip::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        // The strip only scrolls sideways, and a plain mouse wheel moves it that way.
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A device that reports pixels is followed exactly; otherwise the angle is halved.
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        const bool vertical = std::abs(angle.y()) > std::abs(angle.x());
        // A notch of the wheel (120) moves three steps of 20 points, as a scroll bar would.
        const int by =
            !pixels.isNull() ? (vertical ? pixels.y() : pixels.x()) : (vertical ? angle.y() : angle.x()) / 2;
        // An angle of -120 gives -60, so the value rises by 60 and later tiles come into view.
        // setValue() keeps it within the bar's range.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - by);
        // Accepting and returning true keeps the event from being scrolled a second time by the
        // base class or passed on to a parent.
        event->accept();
        return true;
    }
    return QScrollArea::viewportEvent(event);
}

void ShelfStrip::paintOverlay(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QRectF>& box = m_selection.box()) {
        painter.fillPath(ShelfShapes::rounded(*box, 4), QColor::fromRgbF(1, 1, 1, 0.08f));
        ShelfShapes::strokeInside(painter, *box, 4, QColor::fromRgbF(1, 1, 1, 0.35f));
    }
    // Tested apart from the band, so both can show at once. The border is drawn inward, so the
    // layer's edge does not cut it off.
    if (m_model.dropTargeted()) {
        const QRectF area(QPointF(0, 0), QSizeF(m_overlay->size()));
        painter.fillPath(ShelfShapes::rounded(area, 14), Capsule::withOpacity(C::glow(), 0.05));
        ShelfShapes::dropBorder(painter, area, 14, C::glow());
    }
}
