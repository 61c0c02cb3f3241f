/*
 * Draws a feed event as a disc with a glyph on the left, the age at the right edge and the text
 * elided between them. The view calls paint, which gets the event from the FeedModel and leaves
 * the drawing to paintRow, which needs neither model nor view. The text's width comes from
 * textRoom both there and in shownText, so the two agree. Ages are computed while painting, so a
 * row's age moves on only when it is repainted.
 */
#include "agents/EventRow.h"

#include "agents/FeedModel.h"
#include "agents/RowText.h"
#include "core/ShortAgo.h"
#include "platform/Clock.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>

namespace {

QFont textFont()
{
    return Theme::font(13);
}
QFont ageFont()
{
    return Theme::monospacedDigits(12);
}

} // namespace

EventRow::EventRow(Clock& clock, QObject* parent) : QStyledItemDelegate(parent), m_clock(clock) {}

QString EventRow::symbol(ClaudeEvent::Kind kind)
{
    // Without a default case, compilers can warn when a new kind is not handled here; the return
    // below serves values outside the enum.
    switch (kind) {
    case ClaudeEvent::Kind::prompt: return QStringLiteral("text.bubble");
    case ClaudeEvent::Kind::tool: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case ClaudeEvent::Kind::ask: return QStringLiteral("hand.raised");
    case ClaudeEvent::Kind::done: return QStringLiteral("checkmark");
    case ClaudeEvent::Kind::note: return QStringLiteral("bell");
    }
    return {};
}

QColor EventRow::tint(ClaudeEvent::Kind kind)
{
    switch (kind) {
    case ClaudeEvent::Kind::prompt: return Theme::text();
    case ClaudeEvent::Kind::tool: return Theme::faint();
    case ClaudeEvent::Kind::ask: return Palette::warn();
    case ClaudeEvent::Kind::done: return Theme::ok();
    case ClaudeEvent::Kind::note: return Theme::faint();
    }
    return Theme::faint();
}

QColor EventRow::textColor(ClaudeEvent::Kind kind)
{
    return kind == ClaudeEvent::Kind::prompt ? Theme::mute() : Theme::text();
}

QSize EventRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row is 24 + 2 * 4 = 32 high, whatever its event.
    return {option.rect.width(), height()};
}

namespace {

// Where the text goes in a row `width` wide, given the age's width.
double textRoom(int width, double ageWidth)
{
    // The flexible space before the age has the row's spacing on both sides.
    return std::max(0.0, width - EventRow::kDisc - EventRow::kSpacing - 2 * EventRow::kSpacing - ageWidth);
}

} // namespace

// The age is measured first because the text gets what it leaves: in a row 300 wide with an age of
// 30, that is 300 - 24 - 10 - 20 - 30 = 216. A row too narrow gives 0, not a negative width.
QString EventRow::shownText(const ClaudeEvent& event, int width, const QDateTime& now)
{
    const double ageWidth = RowText::width(shortAgo(event.date, now), ageFont());
    return RowText::elided(event.text, textFont(), textRoom(width, ageWidth));
}

void EventRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Another model, a proxy included, gives null here and the row stays blank. The event points
    // into the store's feed, so it must not be kept after this call.
    const auto* model = qobject_cast<const FeedModel*>(index.model());
    const ClaudeEvent* event = model ? model->event(index.row()) : nullptr;
    if (!event)
        return;
    // The view paints its rows with one painter, and paintRow changes its pen, brush and render
    // hint.
    painter->save();
    paintRow(*painter, option.rect, *event, option.widget ? option.widget->devicePixelRatioF() : 1);
    painter->restore();
}

void EventRow::paintRow(QPainter& painter, const QRect& rect, const ClaudeEvent& event, qreal devicePixelRatio) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(rect.left(), rect.top() + kPadding, kDisc, kDisc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::raised());
    painter.drawEllipse(disc);
    const QString name = symbol(event.kind);
    const int side = Icon::side(name, kIconSize);
    const QPixmap glyph = Icon::render(name, side, tint(event.kind), devicePixelRatio);
    if (!glyph.isNull()) {
        // The box is in logical units and the source in the pixmap's own pixels, so a denser glyph
        // is fitted to the same size, centred on the disc.
        const QRectF box(disc.center().x() - side / 2.0, disc.center().y() - side / 2.0, side, side);
        painter.drawPixmap(box, glyph, QRectF(glyph.rect()));
    }

    const QString age = shortAgo(event.date, m_clock.now());
    const double ageWidth = RowText::width(age, ageFont());
    const QRectF line(rect.left(), disc.top(), rect.width(), kDisc);
    RowText::draw(painter, QRectF(line.right() - ageWidth, line.top(), ageWidth, line.height()), age, ageFont(),
                  Theme::faint(), Qt::AlignRight);
    // In the same row of 300, the text starts at 24 + 10 = 34 and ends by 250, which leaves 20
    // before the age at 270.
    RowText::draw(painter, QRectF(disc.right() + kSpacing, line.top(), textRoom(rect.width(), ageWidth), line.height()),
                  event.text, textFont(), textColor(event.kind));
}
