#pragma once

#include "core/SnapshotWriter.h"
#include "tasks/TaskItem.h"

#include <QList>
#include <QObject>

// The task list, newest first, kept in one JSON file in Kestrum's folder. Every change is
// announced and then the whole list is written at once, by a writer thread from a snapshot of
// the list, so that typing into a task's note never waits for the disk; quitting waits for the
// last write. A write that failed (a full disk) is made again at the next change and at quit.
// Main thread only.
class TaskStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<TaskItem> tasks READ tasks NOTIFY tasksChanged)

public:
    // Loads `file` once; a missing or unreadable file gives an empty list (an unreadable one
    // is kept as "<file>.bak").
    explicit TaskStore(const QString& file = QStringLiteral("tasks.json"), QObject* parent = nullptr);
    // Waits for the last write; a list whose last write failed is written once more.
    ~TaskStore() override;

    const QList<TaskItem>& tasks() const { return m_tasks; }
    QString file() const { return m_file; }
    // Filtered views in stored order; ticking a task moves it between them without moving it.
    QList<TaskItem> open() const;
    QList<TaskItem> completed() const;
    // The first task with that id, or null; valid until the next change.
    const TaskItem* task(const QUuid& id) const;

    // Titles are trimmed at both ends; an empty result adds nothing. Operations on an id act
    // on the first task (or subtask) with that id; removals take every match.
    void add(const QString& title);
    void toggle(const QUuid& task);
    void remove(const QUuid& task);
    // Kept exactly as typed.
    void setNote(const QUuid& task, const QString& note);
    void addSubtask(const QUuid& task, const QString& title);
    void toggleSubtask(const QUuid& task, const QUuid& subtask);
    void removeSubtask(const QUuid& task, const QUuid& subtask);

    // Waits until the file holds the list as it is now; done at quit. A write that failed is
    // tried once more. False when the file is still behind.
    bool flush();

Q_SIGNALS:
    void tasksChanged();

private:
    QList<TaskItem> withDone(bool done) const;
    TaskItem* find(const QUuid& task);
    void commit();

    QString m_file;
    QList<TaskItem> m_tasks;
    SnapshotWriter m_writer;
};
