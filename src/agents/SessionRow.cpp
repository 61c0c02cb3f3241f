/*
 * Lays out and paints one session row from the data the model finds in the store. paint() looks up
 * the session and the selected and pressed states, then hands them to paintRow(), which does the
 * drawing. height() and markerRect() hold the geometry that the painting and the list's orbs
 * share, so a change to the padding or the marker must keep them in step. Texts are placed from
 * the right: the age first, then the agent, and the name gets what remains.
 */
#include "agents/SessionRow.h"

#include "agents/RowText.h"
#include "agents/SessionList.h"
#include "agents/SessionListModel.h"
#include "core/ShortAgo.h"
#include "platform/Clock.h"
#include "ui/RowPressStyle.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QFont nameFont()
{
    return Theme::font(14, QFont::Medium);
}
QFont agentFont()
{
    return Theme::font(11);
}
QFont statusFont()
{
    return Theme::font(12);
}
QFont ageFont()
{
    return Theme::monospacedDigits(12);
}
int lineHeight(const QFont& font)
{
    // Rounded up so that a fractional font height never cuts off the bottom of a line.
    return int(std::ceil(QFontMetricsF(font).height()));
}

} // namespace

SessionRow::SessionRow(Clock& clock, QObject* parent) : QStyledItemDelegate(parent), m_clock(clock) {}

QString SessionRow::status(const ClaudeSession& session)
{
    switch (session.status) {
    case ClaudeSession::Status::idle: return QStringLiteral("Waiting for you");
    case ClaudeSession::Status::working:
        return session.object.isEmpty() ? session.verb : session.verb + QLatin1Char(' ') + session.object;
    case ClaudeSession::Status::asking: return QStringLiteral("Needs permission");
    case ClaudeSession::Status::done: return QStringLiteral("Finished");
    }
    return {};
}

bool SessionRow::moving(ClaudeSession::Status status)
{
    return status == ClaudeSession::Status::working || status == ClaudeSession::Status::asking;
}

int SessionRow::height()
{
    // The 2 is the gap between the two lines, as in paintRow(). With line heights 17, 14 and 15
    // the column is 17 + 2 + 15 = 34 and the row 8 + 34 + 8 + 2 = 52.
    const int column = std::max(lineHeight(nameFont()), lineHeight(agentFont())) + 2 + lineHeight(statusFont());
    return kPadding + std::max(kMarker + 1, column) + kPadding + kGap;
}

QRect SessionRow::markerRect(const QRect& row)
{
    // One pixel below the padding, which is why height() counts kMarker + 1: a row at (0, 0) has
    // its mark at (8, 9).
    return {row.left() + kPadding, row.top() + kPadding + 1, kMarker, kMarker};
}

QSize SessionRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), height()};
}

void SessionRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SessionListModel*>(index.model());
    // Null while the store and the announced ids disagree; the row then stays unpainted.
    const ClaudeSession* session = model ? model->session(index.row()) : nullptr;
    if (!session)
        return;
    const auto* list = qobject_cast<const SessionList*>(option.widget);
    const bool pressed = list && list->pressedRow() == index.row();
    // paintRow() leaves its own pen, brush, font and render hint behind, so the painter is
    // restored for the next row.
    painter->save();
    paintRow(*painter, option.rect, *session, session->id == model->currentId(), pressed);
    painter->restore();
}

void SessionRow::paintRow(QPainter& painter, const QRect& rect, const ClaudeSession& session, bool selected,
                          bool pressed) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The gap is left out of the background, so neighbouring raised or pressed rows do not touch.
    const QRectF row(rect.left(), rect.top(), rect.width(), rect.height() - kGap);
    RowPressStyle::begin(painter, row, pressed);
    if (selected) {
        QPainterPath background;
        background.addRoundedRect(row, kRadius, kRadius);
        painter.fillPath(background, Theme::raised());
    }

    // Moving sessions get no dot here, because the list lays an orb over the same rectangle.
    if (!moving(session.status)) {
        const QRectF marker = markerRect(rect);
        const QRectF dot(marker.center().x() - kDot / 2.0, marker.center().y() - kDot / 2.0, kDot, kDot);
        painter.setPen(Qt::NoPen);
        painter.setBrush(session.status == ClaudeSession::Status::done ? Theme::ok() : Theme::faint());
        painter.drawEllipse(dot);
    }

    // The age at the trailing edge, level with the row's top; the texts take what is left.
    const QString age = shortAgo(session.lastEvent, m_clock.now());
    const double ageWidth = RowText::width(age, ageFont());
    const double right = row.right() - kPadding;
    const int ageHeight = lineHeight(ageFont());
    RowText::draw(painter, QRectF(right - ageWidth, row.top() + kPadding, ageWidth, ageHeight), age, ageFont(),
                  Theme::faint(), Qt::AlignRight);

    // In a row 236 wide at 0, left is 34 and right is 228; an age 20 wide leaves a room of 228 -
    // 20 - 20 - 34 = 154.
    const double left = row.left() + kPadding + kMarker + kSpacing;
    // The flexible space between the texts and the age has the row's spacing on both sides.
    const double room = std::max(0.0, right - ageWidth - 2 * kSpacing - left);
    const int nameHeight = std::max(lineHeight(nameFont()), lineHeight(agentFont()));
    const double top = row.top() + kPadding;

    const QString agent = Agents::shortName(session.agent);
    // The agent keeps its full width as long as it fits, and the name is shortened instead: with a
    // room of 154 and an agent 40 wide, the name may take 154 - 40 - 6 = 108.
    const double agentWidth = std::min(room, RowText::width(agent, agentFont()));
    const double nameRoom = std::max(0.0, room - agentWidth - 6);
    const QString name = RowText::elided(session.name(), nameFont(), nameRoom);
    // Measured after shortening, so the agent follows the visible name and not the end of its
    // room: a name 60 wide puts it at 34 + 60 + 6 = 100.
    const double nameWidth = RowText::width(name, nameFont());
    RowText::draw(painter, QRectF(left, top, nameRoom, nameHeight), name, nameFont(), Theme::text());
    RowText::draw(painter, QRectF(left + nameWidth + 6, top, agentWidth, nameHeight), agent, agentFont(),
                  Theme::faint());
    RowText::draw(painter, QRectF(left, top + nameHeight + 2, room, lineHeight(statusFont())), status(session),
                  statusFont(), Theme::faint());
}
