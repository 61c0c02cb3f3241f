/*
 * Lays out the tasks tab and lets the keyboard drive the list while the focus stays in the add
 * field. eventFilter() sees the field's keys first: the arrows go to move() and Space may tick the
 * selected task, while Return reaches submit() through returnPressed. Edits go to the store or the
 * list, and the store's tasksChanged brings the counter up to date through refresh(). The
 * selection is kept by the list, so it is asked for afresh each time.
 */
#include "tasks/TasksPane.h"

#include "notch/NotchModel.h"
#include "tasks/PlainField.h"
#include "tasks/TaskList.h"
#include "tasks/TaskStore.h"
#include "ui/Badge.h"
#include "ui/Icon.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {} // namespace

TasksPane::TasksPane(TaskStore& store, NotchModel& model, Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(store), m_model(model), m_title(new QLabel(QStringLiteral("Tasks"), this)),
      m_counter(new Badge(QString(), std::nullopt, nullptr, this)),
      m_plus(new Icon(QStringLiteral("plus"), 11, QFont::DemiBold, this)),
      m_field(new PlainField(QStringLiteral("Add a task"), 14, this)), m_list(new TaskList(store, clock)),
      m_scroller(new QScrollArea(this))
{
    m_title->setFont(Theme::font(12, QFont::Medium));
    setTextColour(*m_title, Theme::faint());
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addStretch();
    header->addWidget(m_counter, 0, Qt::AlignVCenter);

    m_plus->setFixedSize(17, 17);
    setTextColour(*m_plus, Theme::mute());
    auto* addRow = new QWidget(this);
    addRow->setFixedHeight(kAddRowHeight);
    auto* adding = new QHBoxLayout(addRow);
    adding->setContentsMargins(8, 0, 8, 0);
    adding->setSpacing(12);
    adding->addWidget(m_plus, 0, Qt::AlignVCenter);
    adding->addWidget(m_field, 1, Qt::AlignVCenter);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &TasksPane::submit);

    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bars are hidden, but the area still scrolls, which ensureVisible() relies on below.
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidgetResizable(true);
    // Clicking the scroll area itself must not take the keyboard from the add field.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    // Nothing of the scroll area's own shows: the notch is black behind the list.
    m_scroller->setAutoFillBackground(false);
    m_scroller->viewport()->setAutoFillBackground(false);
    // The list was made without a parent; the scroll area becomes its owner here.
    m_scroller->setWidget(m_list);
    // setWidget() turns the list's background fill on, so this has to come after it.
    m_list->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addLayout(header);
    column->addWidget(addRow);
    column->addWidget(m_scroller, 1);

    connect(&m_store, &TaskStore::tasksChanged, this, &TasksPane::refresh);
    // sizeHint() includes the list's height, so the parent layout must ask for it again.
    connect(m_list, &TaskList::contentHeightChanged, this, [this] { updateGeometry(); });
    // The margin is counted from the centre: an editor 20 points high gives 10 + 4, which shows
    // all of it and 4 points more above and below.
    connect(m_list, &TaskList::editorMoved, this, [this](const QRect& place) {
        m_scroller->ensureVisible(place.center().x(), place.center().y(), 0, place.height() / 2 + 4);
    });
    connect(&m_model, &NotchModel::keyFocusChanged, this, &TasksPane::takeFocus);
    // The signal comes only with a change, so the first count is made by hand.
    refresh();
}

QSize TasksPane::sizeHint() const
{
    const int header = std::max(m_title->sizeHint().height(), m_counter->sizeHint().height());
    // With a header of 18 and a list of 200 the height is 18 + 4 + 32 + 4 + 200 = 258. The width
    // is just the current one.
    return {width(), header + kSpacing + kAddRowHeight + kSpacing + m_list->contentHeight()};
}

void TasksPane::refresh()
{
    int open = 0;
    for (const TaskItem& task : m_store.tasks())
        open += task.done ? 0 : 1;
    // An empty list also counts as all done.
    if (open > 0)
        m_counter->setText(QStringLiteral("%1 to do").arg(open), std::nullopt);
    else
        m_counter->setText(QStringLiteral("All done"), Theme::ok());
}

void TasksPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A request made before this pane was connected gave it no signal, so it is looked for at each
    // show too.
    takeFocus();
}

void TasksPane::takeFocus()
{
    if (m_model.keyFocus() != NotchModel::KeyFocus::newTask)
        return;
    // The request is used up first. Should this raise keyFocusChanged, the nested call leaves at
    // the check above.
    m_model.setKeyFocus(std::nullopt);
    // On the next turn, so that a field built only just now is there to take it.
    QMetaObject::invokeMethod(
        m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void TasksPane::move(int step)
{
    QList<QUuid> ids;
    for (const TaskItem& task : m_store.tasks()) {
        if (!task.done)
            ids.append(task.id);
    }
    if (ids.isEmpty())
        return;
    const std::optional<QUuid> selected = m_list->selected();
    // No selection counts as -1, and so does a selected task that is not open. With 3 open tasks,
    // Down goes from -1 to 0 and stays at 2 once there, as min(3, 2) is 2; Up from 0 gives -1 and
    // clears the selection.
    const int current = selected ? int(ids.indexOf(*selected)) : -1;
    const int target = current + step;
    if (target < 0)
        m_list->setSelected(std::nullopt);
    else
        m_list->setSelected(ids.at(std::min(target, int(ids.size()) - 1)));
    showSelected();
}

void TasksPane::showSelected()
{
    const std::optional<QUuid> selected = m_list->selected();
    if (!selected)
        return;
    const QRect row = m_list->restingRect(*selected).toAlignedRect();
    if (!row.isEmpty())
        m_scroller->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2 + 2);
}

void TasksPane::submit()
{
    const std::optional<QUuid> selected = m_list->selected();
    // Typed text wins: Return opens the selected task only while the field is empty.
    if (m_field->text().isEmpty() && selected) {
        m_list->toggleExpanded(*selected);
        return;
    }
    const QString title = m_field->text();
    // Cleared before the store is told, so slots on tasksChanged find the field empty already.
    m_field->clear();
    m_store.add(title); // trimmed there; only spaces add nothing
}

bool TasksPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        // Focus events only recolour the plus sign; they still go on to the field.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            setTextColour(*m_plus, event->type() == QEvent::FocusIn ? Theme::text() : Theme::mute());
            m_plus->update();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Up:
                move(-1);
                // Returning true keeps the key from the field.
                return true;
            case Qt::Key_Down:
                move(+1);
                return true;
            case Qt::Key_Space: {
                const std::optional<QUuid> selected = m_list->selected();
                if (!m_field->text().isEmpty() || !selected || key->modifiers() & ~Qt::KeypadModifier)
                    break; // typed as a space
                m_list->toggleTask(*selected);
                // move() walks the open tasks only, so a selection left on a completed one would
                // count as none there.
                m_list->setSelected(std::nullopt);
                return true;
            }
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
