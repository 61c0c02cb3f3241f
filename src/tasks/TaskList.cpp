/*
 * Draws tasks as entries stacked from the top: open rows, or a line of text when there are none,
 * then a fold button and, when unfolded, the completed rows. A change in the store leads to
 * relayout(), which rebuilds the entries and starts tweens; frame() then repaints on the clock
 * until nothing moves. A mouse position becomes a target, and act() either changes the view or
 * calls the store. Only the open row has real widgets, its subtask field and note editor, which
 * placeEditors() keeps over the painted row.
 */
#include "tasks/TaskList.h"

#include "platform/Clock.h"
#include "tasks/CheckCircle.h"
#include "tasks/PlainField.h"
#include "tasks/TaskNoteEditor.h"
#include "tasks/TaskStore.h"
#include "ui/Badge.h"
#include "ui/EditorText.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto kFrame = 16ms;
// The list's own moves and the row's details.
const Tween kSlide = Tween::easeOut(0.2);
const Tween kHoverFade = Tween::easeOut(0.12);
const Tween kTurn = Tween::spring(0.3, 0.85);
const Tween kPop = Tween::spring(CheckCircle::kResponse, CheckCircle::kDamping);
constexpr double kFoldGlyph = 8;

// Made on first use, because a font should not be created before the application object exists.
const QFont& emptyFont()
{
    static const QFont font = Theme::font(13);
    return font;
}

// The extra 16 points are the 8 above and 8 below that paintEvent() leaves around the text.
double emptyHeight()
{
    return std::ceil(QFontMetricsF(emptyFont()).height()) + 16;
}

double foldHeight()
{
    return 18 + 2 * TaskList::kFoldPadding;
}

double foldLeadingWidth()
{
    return Icon::side(QStringLiteral("chevron.right"), kFoldGlyph);
}

} // namespace

TaskList::TaskList(TaskStore& store, Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(store), m_clock(clock), m_foldTurn(Tween::spring(0.3, 0.8))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // The signal tells only of later changes, so the first layout is run by hand below.
    connect(&m_store, &TaskStore::tasksChanged, this, &TaskList::relayout);
    relayout();
}

TaskList::~TaskList() = default;

std::chrono::milliseconds TaskList::now() const
{
    return m_clock.elapsed();
}

// Sends the tween of one id towards `to`. `from` counts only when the id has no tween yet; one
// that exists is not set back to it, so a quick reversal does not jump to the start. While the
// list is hidden the value lands at once and no timer starts.
void TaskList::animate(QHash<QUuid, Tween>& tweens, const QUuid& id, const Tween& kind, double from, double to)
{
    auto it = tweens.find(id);
    if (it == tweens.end()) {
        it = tweens.insert(id, kind);
        it->jumpTo(from);
    }
    if (isVisible())
        it->animateTo(to, now());
    else
        it->jumpTo(to);
    startFrames();
}

void TaskList::setSelected(std::optional<QUuid> id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    update(); // the highlight changes at once
}

// At most one row is open, so the old row's chevron turns back while the new one's turns forward.
// Both read their start from look(), which falls back on m_expanded, so that field changes only
// afterwards: set earlier, a row without a tween would already report 1 and have nothing left to
// turn.
void TaskList::setExpanded(std::optional<QUuid> id)
{
    if (id == m_expanded)
        return;
    if (m_expanded)
        animate(m_turns, *m_expanded, kTurn, look(*m_expanded).turn, 0);
    if (id)
        animate(m_turns, *id, kTurn, look(*id).turn, 1);
    m_expanded = id;
    relayout();
}

void TaskList::toggleExpanded(const QUuid& id)
{
    setExpanded(m_expanded == id ? std::nullopt : std::optional(id));
}

void TaskList::setShowCompleted(bool on)
{
    if (on == m_showCompleted)
        return;
    m_showCompleted = on;
    if (isVisible()) {
        m_foldTurn.animateTo(on ? 1 : 0, now());
        startFrames();
    } else {
        m_foldTurn.jumpTo(on ? 1 : 0);
    }
    // Completed rows enter or leave the layout at once; the fold's turn runs on its own tween.
    relayout();
}

void TaskList::toggleTask(const QUuid& id)
{
    const TaskItem* task = m_store.task(id);
    if (!task)
        return;
    const bool done = task->done;
    // A task about to be completed is closed first, so that it does not arrive unfolded among the
    // completed rows.
    if (!done && m_expanded == id)
        setExpanded(std::nullopt);
    // The pop is aimed at the new state before the store changes, because look() uses it only
    // while its target agrees with the store.
    pop(id, !done);
    m_store.toggle(id);
}

// A pop already known is picked up at its present value; otherwise it starts from the opposite
// state, 0 for a task that becomes done.
void TaskList::pop(const QUuid& id, bool nowDone)
{
    const double from = m_shown.contains(id) ? m_shown[id].value(now()) : (nowDone ? 0 : 1);
    animate(m_shown, id, kPop, from, nowDone ? 1 : 0);
}

// A completed task counts only while the fold is open, and an id the store does not know never
// counts.
bool TaskList::shows(const QUuid& id) const
{
    const TaskItem* task = m_store.task(id);
    return task && (!task->done || m_showCompleted);
}

// Rebuilds the entries in full from the store, then compares them with the tweens kept by id to
// decide what slides, what fades in and what is forgotten. Entries hold the resting places;
// drawnTop() gives the moving ones.
void TaskList::relayout()
{
    // The open row's editors first: its height follows its note.
    syncEditors();
    QList<Entry> entries;
    const QList<TaskItem>& tasks = m_store.tasks();
    bool anyOpen = false;
    bool anyDone = false;
    for (const TaskItem& task : tasks) {
        anyOpen |= !task.done;
        anyDone |= task.done;
    }
    double top = 0;
    // The gap goes between entries and not before the first: heights of 30 and 20 give tops of 0
    // and 30 + kSpacing, and `top` ends at 50 + kSpacing, the height of the whole list.
    auto add = [&](Entry entry) {
        if (!entries.isEmpty())
            top += kSpacing;
        entry.top = top;
        top += entry.height;
        entries.append(entry);
    };
    // Also shown when completed tasks exist, since none is left open then.
    if (!anyOpen)
        add({Entry::Kind::empty, {}, false, 0, emptyHeight()});
    for (const TaskItem& task : tasks) {
        if (!task.done) {
            const bool open = m_expanded == task.id;
            add({Entry::Kind::row, task.id, false, 0,
                 TaskRow::height(task, open, open && m_editorsFor == task.id ? noteHeight() : 0)});
        }
    }
    if (anyDone)
        add({Entry::Kind::fold, {}, false, 0, foldHeight()});
    if (anyDone && m_showCompleted) {
        for (const TaskItem& task : tasks) {
            if (task.done) {
                const bool open = m_expanded == task.id;
                add({Entry::Kind::row, task.id, true, 0,
                     TaskRow::height(task, open, open && m_editorsFor == task.id ? noteHeight() : 0)});
            }
        }
    }

    // Rows that stay slide to their new places; rows that come in fade in where they land.
    QSet<QUuid> present;
    for (const Entry& e : entries) {
        if (e.kind == Entry::Kind::empty)
            continue;
        // The fold has no task id and goes by the null one, as in drawnTop(), so a task with a
        // null id would share its place.
        const QUuid key = e.kind == Entry::Kind::fold ? QUuid() : e.id;
        present.insert(key);
        auto it = m_tops.find(key);
        if (it == m_tops.end()) {
            m_tops.insert(key, kSlide).value().jumpTo(e.top);
            // Rows of the very first layout appear without a fade; only those that join later get
            // one.
            if (m_laidOut && e.kind == Entry::Kind::row)
                animate(m_fades, e.id, kSlide, 0, 1);
        } else if (it->target() != e.top) {
            // Only a changed target leads here, so a layout that moves nothing leaves a running
            // slide alone.
            if (isVisible() && m_laidOut) {
                it->animateTo(e.top, now());
                startFrames();
            } else {
                it->jumpTo(e.top);
            }
        }
    }
    // A row that is gone loses its place, so if it comes back it fades in where it lands instead
    // of sliding from an old spot.
    for (auto it = m_tops.begin(); it != m_tops.end();)
        it = present.contains(it.key()) ? std::next(it) : m_tops.erase(it);
    for (auto it = m_hover.begin(); it != m_hover.end();)
        it = present.contains(it.key()) ? std::next(it) : m_hover.erase(it);

    m_entries = entries;
    m_laidOut = true;
    // Announced only when the height differs, so a layout that merely swaps rows does not disturb
    // the surrounding layout.
    if (top != m_height) {
        m_height = top;
        setFixedHeight(contentHeight());
        updateGeometry();
        Q_EMIT contentHeightChanged();
    }
    placeEditors(); // last: a new width may wrap the note anew, which lays the list out again
    update();
}

double TaskList::noteHeight() const
{
    return m_note ? m_note->preferredHeight() : TaskRow::kNoteMinHeight;
}

// Matches the editors to the open row. While that row stays the same nothing is touched, so the
// cursor and the text being typed survive a new layout; otherwise the old pair goes and a new one
// is made.
void TaskList::syncEditors()
{
    // An expanded task whose row is not shown, because it is folded away or deleted, has no
    // editors, though m_expanded still names it.
    const QUuid target = m_expanded && shows(*m_expanded) ? *m_expanded : QUuid();
    if (target == m_editorsFor)
        return;

    if (!m_editorsFor.isNull()) {
        // A half-typed subtask is kept under its task's id, and take() below puts it back when
        // that row opens again.
        if (m_subField)
            m_drafts.insert(m_editorsFor, m_subField->text());
        for (QWidget* editor : {static_cast<QWidget*>(m_subField.data()), static_cast<QWidget*>(m_note.data())}) {
            if (editor) {
                // This can run inside a signal of the very editor being dropped, so deletion waits
                // for the event loop; hiding takes it out of sight until then.
                editor->hide();
                editor->deleteLater();
            }
        }
        m_subField = nullptr;
        m_note = nullptr;
        m_editorsFor = QUuid();
    }
    if (target.isNull())
        return;

    const QUuid id = target;
    // Set before the widgets are filled, so a layout started meanwhile finds the ids equal and
    // does not build a second pair.
    m_editorsFor = id;
    m_subField = new PlainField(QStringLiteral("Add a subtask"), 13, this);
    m_subField->setText(m_drafts.take(id));
    connect(m_subField, &QLineEdit::returnPressed, this, [this, id] {
        const QString title = m_subField->text();
        // Emptied before the store is told, so that a layout set off by the new subtask cannot
        // save the sent title as a draft.
        m_subField->clear();
        m_store.addSubtask(id, title); // the store trims it and ignores an empty one
    });
    m_note = new TaskNoteEditor(this);
    // The stored note as it is, without writing it back.
    if (const TaskItem* task = m_store.task(id))
        EditorText::load(*m_note, task->note);
    // Connected after the load above, which is what keeps the loaded text from reaching setNote().
    // From here on, each edit goes straight to the store.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this, id] { m_store.setNote(id, EditorText::of(*m_note)); });
    connect(m_note, &TaskNoteEditor::preferredHeightChanged, this, &TaskList::relayout);
    m_subField->show();
    m_note->show();
}

// The editors are child widgets and do not move with the painting, so they are set again on each
// frame, layout and resize to stay on the row's drawn place.
void TaskList::placeEditors()
{
    if (m_editorsFor.isNull())
        return;
    const std::optional<TaskRow> open = row(m_editorsFor);
    const Entry* e = entry(m_editorsFor);
    if (!open || !e)
        return;
    const QPointF origin(0, drawnTop(*e));
    for (QWidget* editor : {static_cast<QWidget*>(m_subField.data()), static_cast<QWidget*>(m_note.data())}) {
        if (!editor)
            continue;
        const QRectF local = editor == m_note ? open->noteRect() : open->subtaskFieldRect();
        // Rounded outwards to whole points, so a slide that has not left the same whole points
        // moves no widget.
        const QRect place = local.translated(origin).toAlignedRect();
        if (place == editor->geometry())
            continue;
        editor->setGeometry(place);
        if (editor->hasFocus())
            Q_EMIT editorMoved(place);
    }
}

// The pointer leads into m_entries and holds only until relayout() replaces that list.
const TaskList::Entry* TaskList::entry(const QUuid& id) const
{
    for (const Entry& e : m_entries) {
        if (e.kind == Entry::Kind::row && e.id == id)
            return &e;
    }
    return nullptr;
}

const TaskList::Entry* TaskList::foldEntry() const
{
    for (const Entry& e : m_entries) {
        if (e.kind == Entry::Kind::fold)
            return &e;
    }
    return nullptr;
}

// Painting and hit tests share this place, so during a slide a click meets what is seen. The empty
// line has no tween and stays at its resting top.
double TaskList::drawnTop(const Entry& e) const
{
    if (e.kind == Entry::Kind::empty)
        return e.top;
    const auto it = m_tops.constFind(e.kind == Entry::Kind::fold ? QUuid() : e.id);
    return it == m_tops.constEnd() ? e.top : it->value(now());
}

// Needs both the entry and the task: after a store change, the entries may still name a task that
// is gone until the next layout.
std::optional<TaskRow> TaskList::row(const QUuid& id) const
{
    const Entry* e = entry(id);
    const TaskItem* task = e ? m_store.task(id) : nullptr;
    if (!task)
        return std::nullopt;
    const bool open = m_expanded == id;
    return TaskRow(*task, width(), open, open && m_editorsFor == id ? noteHeight() : 0);
}

QRectF TaskList::rowRect(const QUuid& id) const
{
    const Entry* e = entry(id);
    return e ? QRectF(0, drawnTop(*e), width(), e->height) : QRectF();
}

// Where the row will come to rest, while rowRect() follows its slide.
QRectF TaskList::restingRect(const QUuid& id) const
{
    const Entry* e = entry(id);
    return e ? QRectF(0, e->top, width(), e->height) : QRectF();
}

// The part's place in the list's coordinates. Subtask parts need an open row and a known subtask:
// for an unknown id the index stays -1 and the result is empty.
QRectF TaskList::partRect(const QUuid& id, TaskRow::Part part, const QUuid& subtask) const
{
    const std::optional<TaskRow> r = row(id);
    if (!r)
        return {};
    const QPointF origin = rowRect(id).topLeft();
    int index = -1;
    for (int i = 0; i < r->task().subtasks.size(); ++i) {
        if (r->task().subtasks.at(i).id == subtask)
            index = i;
    }
    QRectF local;
    switch (part) {
    case TaskRow::Part::none: break;
    case TaskRow::Part::check: local = r->checkRect(); break;
    case TaskRow::Part::title: local = r->titleRect(); break;
    case TaskRow::Part::chevron: local = r->chevronRect(); break;
    case TaskRow::Part::remove: local = r->removeRect(); break;
    case TaskRow::Part::subtaskCheck:
        if (r->isOpen() && index >= 0)
            local = r->subtaskCheckRect(index);
        break;
    case TaskRow::Part::subtaskRemove:
        if (r->isOpen() && index >= 0)
            local = r->subtaskRemoveRect(index);
        break;
    }
    return local.isNull() ? QRectF() : local.translated(origin);
}

QRectF TaskList::subtaskFieldRect() const
{
    return m_subField ? QRectF(m_subField->geometry()) : QRectF();
}

QRectF TaskList::noteRect() const
{
    return m_note ? QRectF(m_note->geometry()) : QRectF();
}

QRectF TaskList::emptyRect() const
{
    for (const Entry& e : m_entries) {
        if (e.kind == Entry::Kind::empty)
            return {0, e.top, double(width()), e.height};
    }
    return {};
}

QString TaskList::foldText() const
{
    if (!foldEntry())
        return {};
    int completed = 0;
    for (const TaskItem& task : m_store.tasks())
        completed += task.done ? 1 : 0;
    return QStringLiteral("%1 completed").arg(completed);
}

// Only as wide as the badge, so the space to its right does not react to a click.
QRectF TaskList::foldRect() const
{
    const Entry* e = foldEntry();
    if (!e)
        return {};
    const QSizeF badge = Badge::sizeFor(foldText(), foldLeadingWidth());
    return {0, drawnTop(*e), badge.width(), e->height};
}

double TaskList::foldTurn() const
{
    return m_foldTurn.value(now());
}

// Hover, turn and ticks come from a tween while there is one and from plain state otherwise, which
// is why frame() may erase tweens that have arrived.
TaskRow::Look TaskList::look(const QUuid& id) const
{
    TaskRow::Look look;
    const Entry* e = entry(id);
    // A completed row is not drawn as selected, even when its id is the selected one.
    look.selected = e && !e->completed && m_selected == id;
    const auto hover = m_hover.constFind(id);
    look.hover = hover == m_hover.constEnd() ? 0 : hover->value(now());
    const auto turn = m_turns.constFind(id);
    look.turn = turn == m_turns.constEnd() ? (m_expanded == id ? 1 : 0) : turn->value(now());
    if (m_pointer.id == id && !m_pointer.fold)
        look.pointer = m_pointer.hit;
    // One map holds the pops of tasks and subtasks. A pop heading for 1 counts as done: when the
    // store says not done, 0 is drawn at once.
    look.shown = [this](const QUuid& check, bool done) {
        const auto it = m_shown.constFind(check);
        // A pop that no longer matches the store (changed meanwhile) gives way to it.
        if (it == m_shown.constEnd() || (it->target() >= 0.5) != done)
            return done ? 1.0 : 0.0;
        return it->value(now());
    };
    return look;
}

QSize TaskList::sizeHint() const
{
    return {width(), contentHeight()};
}

// Keeps at most one timer, and starts none while the list is hidden.
void TaskList::startFrames()
{
    if (!m_frames && isVisible())
        m_frames = m_clock.every(kFrame, [this] { frame(); });
}

// Runs for as long as anything moves and then ends its own timer; the next change starts another
// through startFrames().
void TaskList::frame()
{
    const auto t = now();
    bool moving = m_foldTurn.moving(t);
    for (QHash<QUuid, Tween>* tweens : {&m_tops, &m_fades, &m_hover, &m_shown, &m_turns}) {
        for (auto it = tweens->begin(); it != tweens->end();) {
            if (it->moving(t)) {
                moving = true;
                ++it;
            } else if (tweens == &m_tops || (tweens == &m_hover && it->target() != 0)) {
                ++it; // places, and the row under the pointer, stay known
            } else {
                it = tweens->erase(it); // arrived: the plain state draws the same
            }
        }
    }
    placeEditors();
    update();
    if (!moving)
        m_frames.reset(); // last: this ends the running timer
}

// An entry's bottom edge is not part of it, and the gaps between entries hit nothing. While rows
// slide across each other, the first entry under the point wins.
TaskList::Target TaskList::targetAt(QPointF point) const
{
    for (const Entry& e : m_entries) {
        const double top = drawnTop(e);
        if (point.y() < top || point.y() >= top + e.height)
            continue;
        if (e.kind == Entry::Kind::fold)
            return foldRect().contains(point) ? Target{{}, {}, true} : Target{};
        if (e.kind == Entry::Kind::row) {
            const std::optional<TaskRow> r = row(e.id);
            // The row measures from its own top: for a row drawn at 40, a point at 52 becomes 12.
            if (r)
                return {e.id, r->hitAt(point - QPointF(0, top)), false};
        }
        return {};
    }
    return {};
}

void TaskList::setPointer(const Target& target)
{
    // The fades start only when the pointer changes rows; between two parts of one row, just the
    // stored target changes.
    if (target.id != m_pointer.id) {
        if (!m_pointer.id.isNull())
            animate(m_hover, m_pointer.id, kHoverFade, look(m_pointer.id).hover, 0);
        if (!target.id.isNull())
            animate(m_hover, target.id, kHoverFade, look(target.id).hover, 1);
    }
    if (!(target == m_pointer)) {
        m_pointer = target;
        update();
    }
}

void TaskList::mouseMoveEvent(QMouseEvent* event)
{
    setPointer(targetAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void TaskList::leaveEvent(QEvent* event)
{
    setPointer({});
    QWidget::leaveEvent(event);
}

// Only remembers what was pressed. The action waits for the release, and a press on nothing leaves
// nothing to act on.
void TaskList::mousePressEvent(QMouseEvent* event)
{
    m_pressed.reset();
    if (event->button() == Qt::LeftButton) {
        const Target target = targetAt(event->position());
        if (target.fold || target.hit.part != TaskRow::Part::none)
            m_pressed = target;
    }
    event->accept();
}

void TaskList::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before acting, so one press acts once at most. The release must meet the same
    // target: moving off cancels the click, and so does a layout that brings another row under the
    // pointer.
    const std::optional<Target> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() == Qt::LeftButton && pressed && targetAt(event->position()) == *pressed)
        act(*pressed);
    event->accept();
}

void TaskList::act(const Target& target)
{
    if (target.fold) {
        setShowCompleted(!m_showCompleted);
        return;
    }
    const QUuid id = target.id;
    switch (target.hit.part) {
    case TaskRow::Part::none: return;
    case TaskRow::Part::check: toggleTask(id); return;
    case TaskRow::Part::title:
    case TaskRow::Part::chevron: toggleExpanded(id); return;
    case TaskRow::Part::remove: m_store.remove(id); return;
    case TaskRow::Part::subtaskCheck: {
        const TaskItem* task = m_store.task(id);
        for (const SubTask& sub : task ? task->subtasks : QList<SubTask>()) {
            if (sub.id == target.hit.subtask) {
                // Started before the store toggles, as in toggleTask(), with the state the subtask
                // is about to take.
                pop(sub.id, !sub.done);
                break;
            }
        }
        m_store.toggleSubtask(id, target.hit.subtask);
        return;
    }
    case TaskRow::Part::subtaskRemove: m_store.removeSubtask(id, target.hit.subtask); return;
    }
}

bool TaskList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Target target = targetAt(help->pos());
        // Only the delete button has a hint; anywhere else, one still showing is taken down.
        if (target.hit.part == TaskRow::Part::remove)
            QToolTip::showText(help->globalPos(), QStringLiteral("Delete task"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TaskList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width moves the editors at once; if the note then wraps to another height, its signal
    // brings the full layout.
    placeEditors();
}

void TaskList::hideEvent(QHideEvent* event)
{
    // Whatever was moving lands where it was going.
    m_frames.reset();
    // Without these, look() and painting fall back on plain state. The places are kept and jump to
    // their ends instead, because relayout() takes a row without one for a new row and would fade
    // it in.
    for (QHash<QUuid, Tween>* tweens : {&m_fades, &m_hover, &m_shown, &m_turns})
        tweens->clear();
    for (Tween& top : m_tops)
        top.jumpTo(top.target());
    m_foldTurn.jumpTo(m_foldTurn.target());
    QWidget::hideEvent(event);
}

void TaskList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRectF exposed = event->rect();
    for (const Entry& e : m_entries) {
        const double top = drawnTop(e);
        // Skips entries wholly outside the area to be repainted, judged by where they are drawn
        // and not where they will rest.
        if (top > exposed.bottom() || top + e.height < exposed.top())
            continue;
        painter.save();
        painter.translate(0, top);
        switch (e.kind) {
        case Entry::Kind::empty:
            painter.setFont(emptyFont());
            painter.setPen(Theme::faint());
            painter.drawText(QRectF(8, 8, width() - 16, e.height - 16), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Nothing left to do."));
            break;
        case Entry::Kind::fold: {
            const double turn = foldTurn();
            Badge::paint(painter, QPointF(0, kFoldPadding), foldText(), std::nullopt, foldLeadingWidth(),
                         [turn](QPainter& p, const QRectF& box, const QColor& colour) {
                             const int side = Icon::side(QStringLiteral("chevron.right"), kFoldGlyph);
                             const QPixmap glyph = Icon::render(QStringLiteral("chevron.right"), side, colour,
                                                                p.device()->devicePixelRatioF());
                             p.save();
                             p.setRenderHint(QPainter::SmoothPixmapTransform);
                             // Turned about the box's centre: 0 leaves the chevron pointing right,
                             // 0.5 gives 45 degrees and 1 points it down.
                             p.translate(box.center());
                             p.rotate(90 * turn);
                             p.drawPixmap(QPointF(-side / 2.0, -side / 2.0), glyph);
                             p.restore();
                         });
            break;
        }
        case Entry::Kind::row: {
            const std::optional<TaskRow> r = row(e.id);
            if (!r)
                break;
            // No fade means fully opaque, since frame() erases those that have arrived.
            const auto fade = m_fades.constFind(e.id);
            if (fade != m_fades.constEnd())
                painter.setOpacity(std::clamp(fade->value(now()), 0.0, 1.0));
            r->paint(painter, look(e.id));
            break;
        }
        }
        // Undoes the shift and the opacity, so the next entry starts from the list's own origin.
        painter.restore();
    }
}
