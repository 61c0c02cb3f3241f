/*
 * Draws the first few colours of the store's history as a row of circles and turns a click into a
 * new current colour. Painting, tooltips and clicks share the same two helpers for the entries and
 * their places, so what is drawn and what is hit stay in step. The strip keeps no copy of the
 * colours; it reads the store afresh and repaints on its signals.
 */
#include "home/ColorHistoryStrip.h"

#include "home/ColorStore.h"
#include "ui/Capsule.h"
#include "ui/ColorHex.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// The platform's neutral grey, for a colour that cannot be read.
const QColor kSystemGrey(142, 142, 147);
} // namespace

ColorHistoryStrip::ColorHistoryStrip(ColorStore& colors, QWidget* parent) : QWidget(parent), m_colors(colors)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The strip's width follows the number of entries, so the layout must hear of it as well.
    connect(&m_colors, &ColorStore::historyChanged, this, [this] {
        updateGeometry();
        update();
    });
    // Only the ring moves here; the size stays.
    connect(&m_colors, &ColorStore::currentChanged, this, qOverload<>(&QWidget::update));
}

QStringList ColorHistoryStrip::entries() const
{
    return m_colors.history().mid(0, kShown);
}

QRect ColorHistoryStrip::swatchRect(int index) const
{
    // Swatches start every 26 pixels, so index 2 begins at x = 52.
    return {index * (kSwatch + kSpacing), (height() - kSwatch) / 2, kSwatch, kSwatch};
}

// Tests the square around each circle; the 6-pixel gaps between them give none.
std::optional<int> ColorHistoryStrip::entryAt(const QPoint& pos) const
{
    const int count = int(entries().size());
    for (int i = 0; i < count; ++i) {
        if (swatchRect(i).contains(pos))
            return i;
    }
    return std::nullopt;
}

QColor ColorHistoryStrip::fill(const QString& hex)
{
    return colorFromHex(hex).value_or(kSystemGrey);
}

QSize ColorHistoryStrip::sizeHint() const
{
    const int count = int(entries().size());
    // Eight swatches take 8 * 20 + 7 * 6 = 202; an empty strip takes 0 instead of a negative gap.
    return {count > 0 ? count * kSwatch + (count - 1) * kSpacing : 0, kSwatch};
}

bool ColorHistoryStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto index = entryAt(help->pos()))
            QToolTip::showText(help->globalPos(), entries().at(*index), this, swatchRect(*index));
        else
            QToolTip::hideText();
        // Handled even over a gap, where an open tooltip is hidden.
        return true;
    }
    return QWidget::event(event);
}

void ColorHistoryStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QStringList shown = entries();
    for (int i = 0; i < shown.size(); ++i) {
        const QRectF swatch = swatchRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill(shown.at(i)));
        painter.drawEllipse(swatch);
        // The ring lies inside the circle's edge.
        const bool current = shown.at(i) == m_colors.current();
        const double ring = current ? 2 : 1;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Capsule::withOpacity(Qt::white, current ? 0.9 : 0.1), ring));
        // A pen straddles its path, so the path moves in by half the pen's width: 1 for the bright
        // ring, 0.5 for the faint one.
        painter.drawEllipse(swatch.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

void ColorHistoryStrip::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button forgets an earlier press.
    m_pressed = event->button() == Qt::LeftButton ? entryAt(event->position().toPoint()) : std::nullopt;
    event->accept();
}

void ColorHistoryStrip::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared on any release, so a press counts for one click at most. The click needs press and
    // release on the same index, and since that index was just found among the present entries,
    // the lookup below stays in range.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || entryAt(event->position().toPoint()) != pressed)
        return;
    // Only the current colour changes: the strip keeps its order and nothing is saved.
    m_colors.setCurrent(entries().at(*pressed));
}
