/*
 * Keeps the task list in memory and hands a snapshot of the whole list to the writer after a
 * change. The mutators edit m_tasks and end in commit(), which announces the change before it
 * queues the save. An unknown task id ends a mutator early, without signal or write, except in
 * remove(), which commits either way.
 */
#include "tasks/TaskStore.h"

#include "core/Storage.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

TaskStore::TaskStore(const QString& file, QObject* parent)
    : QObject(parent), m_file(file), m_writer(file, QStringLiteral("kestrum.tasks"))
{
    // Storage works on a std::vector, so the list is converted here and back again in commit().
    if (const auto loaded = Storage::load<std::vector<TaskItem>>(m_file))
        m_tasks = QList<TaskItem>(loaded->cbegin(), loaded->cend());
    // Quitting right after a change must not lose it: the last write is waited for.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TaskStore::flush);
}

TaskStore::~TaskStore()
{
    // The store may be destroyed before aboutToQuit fires, or without an application object.
    // m_writer is still alive here, as members go after this body.
    flush();
}

QList<TaskItem> TaskStore::open() const
{
    return withDone(false);
}

QList<TaskItem> TaskStore::completed() const
{
    return withDone(true);
}

QList<TaskItem> TaskStore::withDone(bool done) const
{
    QList<TaskItem> tasks;
    std::copy_if(m_tasks.cbegin(), m_tasks.cend(), std::back_inserter(tasks),
                 [done](const TaskItem& t) { return t.done == done; });
    return tasks;
}

void TaskStore::add(const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    // A new task goes to index 0, which keeps the list newest first. It starts open, with an empty
    // note and no subtasks.
    m_tasks.prepend(TaskItem{QUuid::createUuid(), trimmed, false, QString(), {}});
    commit();
}

void TaskStore::toggle(const QUuid& task)
{
    TaskItem* item = find(task);
    if (!item)
        return;
    item->done = !item->done;
    commit();
}

void TaskStore::remove(const QUuid& task)
{
    m_tasks.removeIf([&task](const TaskItem& t) { return t.id == task; });
    commit();
}

void TaskStore::setNote(const QUuid& task, const QString& note)
{
    TaskItem* item = find(task);
    if (!item)
        return;
    item->note = note;
    commit();
}

void TaskStore::addSubtask(const QUuid& task, const QString& title)
{
    const QString trimmed = title.trimmed();
    // A blank title skips the lookup and leaves through the same null check as an unknown id.
    TaskItem* item = trimmed.isEmpty() ? nullptr : find(task);
    if (!item)
        return;
    item->subtasks.append(SubTask{QUuid::createUuid(), trimmed, false});
    commit();
}

void TaskStore::toggleSubtask(const QUuid& task, const QUuid& subtask)
{
    TaskItem* item = find(task);
    if (!item)
        return;
    const auto it = std::find_if(item->subtasks.begin(), item->subtasks.end(),
                                 [&subtask](const SubTask& s) { return s.id == subtask; });
    if (it != item->subtasks.end())
        it->done = !it->done;
    commit();
}

void TaskStore::removeSubtask(const QUuid& task, const QUuid& subtask)
{
    TaskItem* item = find(task);
    if (!item)
        return;
    item->subtasks.removeIf([&subtask](const SubTask& s) { return s.id == subtask; });
    commit();
}

const TaskItem* TaskStore::task(const QUuid& id) const
{
    const auto it = std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&id](const TaskItem& t) { return t.id == id; });
    return it == m_tasks.cend() ? nullptr : &*it;
}

TaskItem* TaskStore::find(const QUuid& task)
{
    // The non-const begin() detaches m_tasks from a snapshot that still shares its data, so edits
    // through the returned pointer leave that snapshot alone. Finish them before commit() shares
    // the list again.
    const auto it =
        std::find_if(m_tasks.begin(), m_tasks.end(), [&task](const TaskItem& t) { return t.id == task; });
    return it == m_tasks.end() ? nullptr : &*it;
}

void TaskStore::commit()
{
    // A directly connected slot that changes the store runs its own commit() inside this emit. The
    // snapshot below is taken afterwards, so it holds that change too.
    Q_EMIT tasksChanged();
    // The list is shared with the writer, not copied; the next change copies it only if the
    // writer is still encoding it.
    m_writer.save([tasks = m_tasks] { return Storage::encode(std::vector<TaskItem>(tasks.cbegin(), tasks.cend())); });
}

bool TaskStore::flush()
{
    return m_writer.flush();
}
