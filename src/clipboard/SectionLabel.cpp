/*
 * Lays out, hit-tests and paints one header row. Both actionAt() and paint() take their rectangles
 * from actionRects(), so a click lands on the capsule that was drawn, provided both get the same
 * row. Nothing is cached between calls.
 */
#include "clipboard/SectionLabel.h"

#include "ui/ChipButton.h"
#include "ui/Theme.h"

#include <QPainter>

namespace {
constexpr double kTop = 8;
constexpr double kLabel = 20;
constexpr double kSide = 2;
constexpr double kSpacing = 2;
} // namespace

// Walks the actions from last to first, since they are packed against the right edge, and prepends
// to keep their order. In a row from 0 to 300, widths 40 and 50 give 206 to 246 and 248 to 298.
QList<QRectF> SectionLabel::actionRects(const QRectF& row) const
{
    QList<QRectF> rects;
    double right = row.right() - kSide;
    const double top = row.top() + kTop;
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        const QSize size = ChipButton::size(it->title);
        const QRectF rect(right - size.width(), top + (kLabel - size.height()) / 2, size.width(), size.height());
        rects.prepend(rect);
        right = rect.left() - kSpacing;
    }
    return rects;
}

int SectionLabel::actionAt(const QRectF& row, const QPointF& point) const
{
    const QList<QRectF> rects = actionRects(row);
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).contains(point))
            return i;
    }
    // Also the answer for the gap between two capsules.
    return -1;
}

void SectionLabel::paint(QPainter& painter, const QRectF& row, int hoveredAction) const
{
    const QList<QRectF> rects = actionRects(row);
    // The title stops 10 before the first capsule, at 196 when that one starts at 206.
    const double end = rects.isEmpty() ? row.right() - kSide : rects.first().left() - kSpacing - 8;
    // In a narrow row the capsules may leave no room; the width then stays at 0 instead of going
    // negative.
    const QRectF label(row.left() + kSide, row.top() + kTop, std::max(0.0, end - row.left() - kSide), kLabel);
    painter.save();
    painter.setFont(Theme::font(11, QFont::Medium));
    painter.setPen(Theme::faint());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, int(label.width())));
    painter.restore();
    for (int i = 0; i < rects.size(); ++i)
        ChipButton::paint(painter, rects.at(i), actions.at(i).title, actions.at(i).tint, i == hoveredAction);
}
