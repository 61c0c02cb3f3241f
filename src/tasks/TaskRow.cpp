/*
 * Computes a task row's geometry on demand and uses the same rectangles for painting and hit
 * testing, so what is drawn and what reacts cannot drift apart. The title line is laid out from
 * the right edge inwards, each part placed against its right neighbour, and the title takes what
 * remains. The details stack downwards at a fixed line pitch, with the add line as the one after
 * the last subtask. Nothing is cached: a rectangle follows from the task, the width, the open flag
 * and the note height. The painter must already have its origin at the row's top left corner.
 */
#include "tasks/TaskRow.h"

#include "tasks/CheckCircle.h"
#include "tasks/ProgressRing.h"
#include "ui/Badge.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kButton = 20;
constexpr double kMarkGlyph = 11;
constexpr double kChevronGlyph = 10;
constexpr double kRemoveGlyph = 10;
constexpr double kSubRemoveGlyph = 9;
constexpr double kPlusGlyph = 9;
constexpr double kNoteGlyph = 10;
constexpr double kSubtaskSpacing = 10;

// Draws an icon centred on `frame`, which only positions it and never scales it. `turn` counts
// quarter turns, so 0.5 rotates by 45 degrees.
void glyph(QPainter& painter, const QString& name, double size, const QRectF& frame, const QColor& colour,
           double opacity = 1, double turn = 0)
{
    if (opacity <= 0)
        return;
    const int side = Icon::side(name, size);
    const QPixmap pixmap = Icon::render(name, side, colour, painter.device()->devicePixelRatioF());
    if (pixmap.isNull())
        return;
    painter.save();
    // Multiplied with the painter's own opacity, so an icon also follows a fade the caller has set
    // for the whole row.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the frame's centre so that the rotation turns the icon in place.
    painter.translate(frame.center());
    if (turn != 0)
        painter.rotate(90 * turn); // clockwise on screen
    painter.drawPixmap(QPointF(-side / 2.0, -side / 2.0), pixmap);
    painter.restore();
}

void text(QPainter& painter, const QRectF& box, const QString& string, const QFont& font, const QColor& colour,
          bool struck)
{
    QFont f = font;
    f.setStrikeOut(struck);
    painter.save();
    painter.setFont(f);
    painter.setPen(colour); // the strike-through takes the text's own (faint) colour
    // Shortened with the same font that draws it, so the ellipsis ends inside the box.
    const QString shown = QFontMetricsF(f).elidedText(string, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

// A done check box shows done; hit testing does not need the pop.
double settledShown(const TaskRow::Look& look, const QUuid& id, bool done)
{
    // Without a callback the box jumps straight to 0 or 1; with one, the caller can supply the
    // steps between.
    return look.shown ? look.shown(id, done) : (done ? 1 : 0);
}

} // namespace

// Keeps a reference to the task, so a temporary must not be passed. The note height is raised to
// the minimum here so that noteRect() and height() agree.
TaskRow::TaskRow(const TaskItem& task, double width, bool open, double noteHeight)
    : m_task(task), m_width(width), m_open(open), m_noteHeight(std::max(noteHeight, kNoteMinHeight))
{
}

QFont TaskRow::titleFont()
{
    return Theme::font(14);
}

QFont TaskRow::subtaskFont()
{
    return Theme::font(13);
}

double TaskRow::height(const TaskItem& task, bool open, double noteHeight)
{
    if (!open)
        return kTitleHeight;
    const double lines = double(task.subtasks.size()) * (kLineHeight + kLineSpacing);
    // Two subtasks and the smallest note give 34 + 2 * 28 + 26 + 2 + 26 + 6 = 150. The add line is
    // counted even without subtasks, which makes 94 the least height of an open row.
    return kTitleHeight + lines + kLineHeight + kLineSpacing + std::max(noteHeight, kNoteMinHeight) + kDetailsBottom;
}

double TaskRow::height() const
{
    return height(m_task, m_open, m_noteHeight);
}

QRectF TaskRow::checkRect() const
{
    const double size = CheckCircle::kTaskSize;
    return {kSidePadding, (kTitleHeight - size) / 2, size, size};
}

QRectF TaskRow::removeRect() const
{
    // The right-hand parts all hang from this one: in a row 400 wide it starts at 372, the chevron
    // at 340, and a counter ends at 328.
    return {m_width - kSidePadding - kButton, (kTitleHeight - kButton) / 2, kButton, kButton};
}

QRectF TaskRow::chevronRect() const
{
    // As tall as the title line, unlike the delete button, so a click above or below the icon
    // still counts.
    return {removeRect().left() - kSpacing - kButton, 0, kButton, kTitleHeight};
}

QRectF TaskRow::badgeRect() const
{
    if (!showsBadge())
        return {};
    const QSizeF size = Badge::sizeFor(badgeText(), ProgressRing::kSide);
    return {chevronRect().left() - kSpacing - size.width(), (kTitleHeight - size.height()) / 2, size.width(),
            size.height()};
}

QRectF TaskRow::noteMarkRect() const
{
    if (!showsNoteMark())
        return {};
    const double side = Icon::side(QStringLiteral("note.text"), kMarkGlyph);
    // Takes the counter's place when there is none, so no gap is left beside the chevron.
    const double right = showsBadge() ? badgeRect().left() : chevronRect().left();
    return {right - kSpacing - side, (kTitleHeight - side) / 2, side, side};
}

double TaskRow::trailingStart() const
{
    // Tested from the leftmost part to the rightmost; the first one shown limits the title.
    if (showsNoteMark())
        return noteMarkRect().left();
    if (showsBadge())
        return badgeRect().left();
    return chevronRect().left();
}

QRectF TaskRow::titleRect() const
{
    const double left = checkRect().right() + kSpacing;
    // A row too narrow for its parts gets a title of zero width rather than a negative one.
    return {left, 0, std::max(0.0, trailingStart() - kSpacing - left), kTitleHeight};
}

QRectF TaskRow::subtaskLine(int index) const
{
    // The pitch is 26 + 2 = 28, so index 2 starts at 34 + 56 = 90. An index equal to the number of
    // subtasks is valid too and gives the add line.
    const double top = kTitleHeight + index * (kLineHeight + kLineSpacing);
    return {kDetailsLeading, top, std::max(0.0, m_width - kDetailsLeading - kDetailsTrailing), kLineHeight};
}

QRectF TaskRow::subtaskCheckRect(int index) const
{
    const QRectF line = subtaskLine(index);
    const double size = CheckCircle::kSubtaskSize;
    return {line.left(), line.top() + (kLineHeight - size) / 2, size, size};
}

QRectF TaskRow::subtaskRemoveRect(int index) const
{
    const QRectF line = subtaskLine(index);
    return {line.right() - kButton, line.top() + (kLineHeight - kButton) / 2, kButton, kButton};
}

QRectF TaskRow::subtaskTitleRect(int index) const
{
    const QRectF line = subtaskLine(index);
    const double left = subtaskCheckRect(index).right() + kSubtaskSpacing;
    return {left, line.top(), std::max(0.0, subtaskRemoveRect(index).left() - kSubtaskSpacing - left), kLineHeight};
}

QRectF TaskRow::addLine() const
{
    return subtaskLine(int(m_task.subtasks.size()));
}

QRectF TaskRow::subtaskFieldRect() const
{
    const QRectF line = addLine();
    const double left = line.left() + CheckCircle::kSubtaskSize + kSubtaskSpacing;
    return {left, line.top(), std::max(0.0, line.right() - left), kLineHeight};
}

QRectF TaskRow::noteRect() const
{
    const QRectF line = addLine();
    const double left = line.left() + kNoteLeading;
    // Below two subtasks the add line ends at 116, so the note starts at 118; 26 for the note and
    // 6 beneath it reach the 150 of height().
    return {left, line.bottom() + kLineSpacing, std::max(0.0, line.right() - left), m_noteHeight};
}

QRectF TaskRow::noteIconRect() const
{
    // One line tall however far the note grows, which keeps the icon beside its first line.
    return {kDetailsLeading, noteRect().top(), 14, kLineHeight};
}

bool TaskRow::showsNoteMark() const
{
    return !m_task.note.isEmpty() && !m_open;
}

QString TaskRow::badgeText() const
{
    const TaskItem::Progress progress = m_task.subtaskProgress();
    return QStringLiteral("%1/%2").arg(progress.done).arg(progress.total);
}

std::optional<QColor> TaskRow::badgeTint() const
{
    const TaskItem::Progress progress = m_task.subtaskProgress();
    // The test for a total above zero keeps 0 of 0 from passing as finished.
    if (progress.total > 0 && progress.done == progress.total)
        return Theme::ok();
    return std::nullopt;
}

QColor TaskRow::titleColor() const
{
    return m_task.done ? Theme::faint() : Theme::text();
}

double TaskRow::highlight(bool open, const Look& look)
{
    // An open row has no highlight, even when selected or under the pointer.
    if (open)
        return 0;
    return look.selected ? 1 : std::clamp(look.hover, 0.0, 1.0);
}

TaskRow::Hit TaskRow::hitAt(QPointF point) const
{
    // The bottom and right edges are exclusive, so a point at y = 34 is already outside a closed
    // row. The height depends on the open state and the note.
    if (point.y() < 0 || point.y() >= height() || point.x() < 0 || point.x() >= m_width)
        return {};
    if (checkRect().contains(point))
        return {Part::check, {}};
    if (titleRect().contains(point))
        return {Part::title, {}};
    if (chevronRect().contains(point))
        return {Part::chevron, {}};
    if (removeRect().contains(point))
        return {Part::remove, {}};
    // Reached for gaps, the counter and the note mark as well, which all report no part.
    if (!m_open)
        return {};
    for (int i = 0; i < m_task.subtasks.size(); ++i) {
        if (subtaskCheckRect(i).contains(point))
            return {Part::subtaskCheck, m_task.subtasks.at(i).id};
        if (subtaskRemoveRect(i).contains(point))
            return {Part::subtaskRemove, m_task.subtasks.at(i).id};
    }
    // The add line and the note's place have no part of their own; the list puts real editors
    // there.
    return {};
}

void TaskRow::paint(QPainter& painter, const Look& look) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double lit = highlight(m_open, look);
    if (lit > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, m_width, height()), kRadius, kRadius);
        QColor fill = Theme::hover();
        // The highlight strength replaces the colour's own alpha: a hover of 0.4 fills at 40
        // percent.
        fill.setAlphaF(float(lit));
        painter.fillPath(shape, fill);
    }

    CheckCircle::paint(painter, checkRect(), look.pointer.part == Part::check,
                       settledShown(look, m_task.id, m_task.done));
    text(painter, titleRect(), m_task.title, titleFont(), titleColor(), m_task.done);
    if (showsNoteMark())
        glyph(painter, QStringLiteral("note.text"), kMarkGlyph, noteMarkRect(), Theme::faint());
    if (showsBadge()) {
        const TaskItem::Progress progress = m_task.subtaskProgress();
        // Only computed when there are subtasks to divide by; 2 of 3 done fills about 0.67 of the
        // ring.
        const double fraction = double(progress.done) / double(progress.total);
        // Text and ring size are those badgeRect() measured with, so the drawn counter fits the
        // space reserved for it.
        Badge::paint(painter, badgeRect().topLeft(), badgeText(), badgeTint(), ProgressRing::kSide,
                     [fraction](QPainter& p, const QRectF& box, const QColor&) {
                         ProgressRing::paint(p, box, fraction);
                     });
    }
    // Clamped because it serves as an opacity below. The chevron stays fully visible in an open
    // row, while the delete icon fades with the pointer in either state.
    const double hover = std::clamp(look.hover, 0.0, 1.0);
    glyph(painter, QStringLiteral("chevron.right"), kChevronGlyph, chevronRect(), Theme::mute(),
          m_open ? 1 : hover, look.turn);
    glyph(painter, QStringLiteral("xmark"), kRemoveGlyph, removeRect(), Theme::mute(), hover);

    if (m_open) {
        for (int i = 0; i < m_task.subtasks.size(); ++i) {
            const SubTask& sub = m_task.subtasks.at(i);
            // The part alone would match every subtask's check box, so the id has to match too.
            const bool pointed = look.pointer.part == Part::subtaskCheck && look.pointer.subtask == sub.id;
            CheckCircle::paint(painter, subtaskCheckRect(i), pointed, settledShown(look, sub.id, sub.done));
            text(painter, subtaskTitleRect(i), sub.title, subtaskFont(), sub.done ? Theme::faint() : Theme::text(),
                 sub.done);
            glyph(painter, QStringLiteral("xmark"), kSubRemoveGlyph, subtaskRemoveRect(i), Theme::faint());
        }
        const QRectF add = addLine();
        // A box 14 wide at the same left edge as the note icon's, so both icons share a centre
        // line at 37 + 7 = 44.
        glyph(painter, QStringLiteral("plus"), kPlusGlyph,
              QRectF(add.left(), add.top() + (kLineHeight - 14) / 2, 14, 14), Theme::mute());
        glyph(painter, QStringLiteral("note.text"), kNoteGlyph, noteIconRect(), Theme::faint());
    }
    painter.restore();
}
