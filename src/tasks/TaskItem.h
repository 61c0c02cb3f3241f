#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

// One step of a task.
struct SubTask
{
    QUuid id;
    QString title;
    bool done = false;

    bool operator==(const SubTask&) const = default;
};

// A to-do item with an optional note and a flat list of subtasks. Its own `done` and its
// subtasks' are independent.
struct TaskItem
{
    QUuid id;
    QString title;
    bool done = false;
    QString note;
    QList<SubTask> subtasks;

    struct Progress
    {
        int done = 0;
        int total = 0;
        bool operator==(const Progress&) const = default;
    };
    Progress subtaskProgress() const;

    bool operator==(const TaskItem&) const = default;
};

// "tasks.json" records: every key is written; every key is required when reading, and any
// other key is ignored.
void to_json(nlohmann::json& j, const SubTask& subtask);
void from_json(const nlohmann::json& j, SubTask& subtask);
void to_json(nlohmann::json& j, const TaskItem& task);
void from_json(const nlohmann::json& j, TaskItem& task);
