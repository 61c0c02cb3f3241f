/*
 * Shows the first few shelf files as chips and lets one be dragged out. Mouse moves go through
 * chipsRect and chipAt to a file id, setHovered aims one spring value per chip at 0 or 1, and
 * spring steps repaint the row with those values. A left press on a chip only arms a drag; a move
 * past the system's drag distance starts it. The drag itself runs later from the event loop and
 * must not touch the row, which may be gone by then.
 */
#include "home/ShelfChipsRow.h"

#include "notch/NotchModel.h"
#include "shelf/ShelfStore.h"
#include "ui/Capsule.h"
#include "ui/NotchSpring.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {
constexpr double kRadius = 8;
constexpr double kIconInset = 5;
constexpr double kResponse = 0.25;
constexpr double kDamping = 0.7;
} // namespace

ShelfChipsRow::ShelfChipsRow(NotchModel& model, ShelfStore& shelf, Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_shelf(shelf), m_spring(new NotchSpring(clock, kResponse, kDamping, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Hover needs moves with no button held, which Qt does not deliver by default.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // One resting value per possible chip, so the list keeps the same length however few files
    // there are.
    m_spring->jumpTo(QList<double>(kShown, 0.0));
    connect(m_spring, &NotchSpring::stepped, this, qOverload<>(&QWidget::update));
    connect(&m_shelf, &ShelfStore::itemsChanged, this, &ShelfChipsRow::itemsChanged);
    connect(&m_shelf, &ShelfStore::thumbsChanged, this, qOverload<>(&QWidget::update));
}

ShelfChipsRow::~ShelfChipsRow() = default;

// One pitch is 46: x = 40 still counts as chip 0, x = 43 falls in the gap and gives none, x = 46
// starts chip 1. The callers here first check that the point is inside chipsRect, so their x
// starts at 0.
std::optional<int> ShelfChipsRow::chipAt(double x, int count)
{
    constexpr int kPitch = kChip + kSpacing;
    const int i = int(std::trunc(x / kPitch));
    if (x - kPitch * i <= kChip && i >= 0 && i < count)
        return i;
    return std::nullopt;
}

QList<ShelfItem> ShelfChipsRow::chips() const
{
    return m_shelf.items().mid(0, kShown);
}

QRect ShelfChipsRow::chipsRect() const
{
    const int count = int(chips().size());
    // Three chips are 3 * 40 + 2 * 6 = 132 wide. No chips must give 0, not the -6 of the formula,
    // and such an empty rect contains no point.
    return {kBleed, kBleed, count > 0 ? count * kChip + (count - 1) * kSpacing : 0, kChip};
}

QRect ShelfChipsRow::chipRect(int index) const
{
    return {kBleed + index * (kChip + kSpacing), kBleed, kChip, kChip};
}

double ShelfChipsRow::hoverAmount(int index) const
{
    return m_spring->value().value(index, 0.0);
}

bool ShelfChipsRow::animating() const
{
    return m_spring->moving();
}

QSize ShelfChipsRow::sizeHint() const
{
    return chipsRect().size() + QSize(2 * kBleed, 2 * kBleed);
}

void ShelfChipsRow::itemsChanged()
{
    // Whatever changed, the chip under the pointer may be another file now: the hover waits
    // for the pointer to move again.
    setHovered(std::nullopt);
    // The size hint depends on the number of chips, so the layout has to ask again.
    updateGeometry();
    update();
}

void ShelfChipsRow::hoverAt(const QPoint& pos)
{
    const QRect area = chipsRect();
    // Only inside the row itself; the room around it is not the row.
    if (!area.contains(pos)) {
        setHovered(std::nullopt);
        return;
    }
    const QList<ShelfItem> shown = chips();
    const auto index = chipAt(pos.x() - area.left(), int(shown.size()));
    setHovered(index ? std::optional(shown.at(*index).id) : std::nullopt);
}

void ShelfChipsRow::setHovered(std::optional<QUuid> id)
{
    // Moves within one chip end here, so the spring is not aimed again and no signal goes out.
    if (id == m_hovered)
        return;
    m_hovered = id;
    QList<double> target(kShown, 0.0);
    const QList<ShelfItem> shown = chips();
    // With nothing hovered the comparison fails for every chip, so they all go back to rest.
    for (int i = 0; i < shown.size(); ++i)
        target[i] = m_hovered == shown.at(i).id ? 1.0 : 0.0;
    m_spring->animateTo(target);
    update();
    Q_EMIT hoveredChanged();
}

void ShelfChipsRow::mousePressEvent(QMouseEvent* event)
{
    // A new press drops the earlier one, so a right press while the left is held cancels the
    // pending drag.
    m_pressed.reset();
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        if (chipsRect().contains(pos))
            m_pressed = chipAt(pos.x() - chipsRect().left(), int(chips().size()));
        m_pressAt = pos;
    }
    event->accept();
}

void ShelfChipsRow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (pos - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const QList<ShelfItem> shown = chips();
        // Taking the index out lets one press start one drag at most. The shelf may have shrunk
        // since the press, hence the bounds check.
        const int index = *std::exchange(m_pressed, std::nullopt);
        if (index < shown.size())
            startDrag(shown.at(index));
        return;
    }
    hoverAt(pos);
}

void ShelfChipsRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A chip has no click action of its own.
    m_pressed.reset();
    event->accept();
}

void ShelfChipsRow::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void ShelfChipsRow::startDrag(const ShelfItem& item)
{
    auto* data = new QMimeData;
    // A file that is gone cannot be offered; the drag still starts, carrying nothing.
    if (item.url.isLocalFile() && QFileInfo::exists(item.url.toLocalFile()))
        data->setUrls({item.url});

    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(kChip, kChip) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The painter has to finish before the pixmap is handed on, which this inner scope
        // ensures.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintChip(painter, item, QRectF(0, 0, kChip, kChip), 0);
    }

    // Parented to the application so that it can outlive the row. It takes over the mime data, so
    // deleting the drag frees both.
    auto* drag = new QDrag(qApp);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(kChip / 2, kChip / 2));
    // The notch closes for the drag and this row goes with it while the drag's own loop runs:
    // the drag starts from the event loop, with nothing of the row on the stack.
    QPointer<NotchModel> model(&m_model);
    QTimer::singleShot(0, qApp, [drag, model] {
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            delete drag; // let go before it began
            return;
        }
        if (model)
            model->setDraggingOut(true);
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        drag->deleteLater();
    });
}

void ShelfChipsRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QList<ShelfItem> shown = chips();
    for (int i = 0; i < shown.size(); ++i) {
        // The border's opacity needs 0 to 1, while the scale takes the spring's raw value and
        // follows any overshoot. At 1 a chip is 43.2 wide, 1.6 over on each side, inside the 2 of
        // kBleed.
        const double hover = std::clamp(hoverAmount(i), 0.0, 1.0);
        const QRectF chip = chipRect(i);
        // Grown about its centre, over its neighbours' gaps; the row keeps its layout.
        const double scale = 1 + (kHoverScale - 1) * hoverAmount(i);
        painter.save();
        painter.translate(chip.center());
        painter.scale(scale, scale);
        painter.translate(-chip.center());
        paintChip(painter, shown.at(i), chip, hover);
        painter.restore();
    }
}

void ShelfChipsRow::paintChip(QPainter& painter, const ShelfItem& item, const QRectF& rect, double hover)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, kRadius, kRadius);
    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, Theme::raised());
    const QImage image = m_shelf.thumbnail(item);
    if (!image.isNull()) {
        const QSizeF size = image.size() / image.devicePixelRatio();
        QRectF target;
        if (item.isImage()) {
            // Filled: the picture covers the chip and its overflow is cut off.
            const QSizeF filled = size.scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
            target = QRectF(rect.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
        } else {
            const QRectF inset = rect.adjusted(kIconInset, kIconInset, -kIconInset, -kIconInset);
            const QSizeF fitted = size.scaled(inset.size(), Qt::KeepAspectRatio);
            target = QRectF(inset.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        painter.drawImage(target, image);
    }
    painter.restore();
    // The border, inside the edge.
    const double opacity = 0.14 + (0.45 - 0.14) * hover;
    QPainterPath edge;
    // Half a unit in, the pen of width 1 stays within the rect; the clip is already gone, so it
    // does not trim the line.
    edge.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    painter.strokePath(edge, QPen(Capsule::withOpacity(Qt::white, opacity), 1));
}
