/*
 * Counts finished subtasks and turns tasks into JSON and back. The task functions hand each
 * element of the list to the subtask ones, and at() makes a missing key end the reading with an
 * exception instead of a default.
 */
#include "tasks/TaskItem.h"

#include "core/JsonQt.h"

#include <algorithm>

TaskItem::Progress TaskItem::subtaskProgress() const
{
    const auto done =
        std::count_if(subtasks.cbegin(), subtasks.cend(), [](const SubTask& s) { return s.done; });
    return {int(done), int(subtasks.size())};
}

void to_json(nlohmann::json& j, const SubTask& subtask)
{
    j = nlohmann::json{{"id", JsonQt::uuid(subtask.id)}, {"title", subtask.title}, {"done", subtask.done}};
}

void from_json(const nlohmann::json& j, SubTask& subtask)
{
    subtask.id = JsonQt::uuid(j.at("id"));
    subtask.title = j.at("title").get<QString>();
    subtask.done = j.at("done").get<bool>();
}

void to_json(nlohmann::json& j, const TaskItem& task)
{
    // Starts as an array so that a task without subtasks is written as [] and not as null, which
    // from_json() refuses.
    nlohmann::json subtasks = nlohmann::json::array();
    for (const SubTask& subtask : task.subtasks)
        subtasks.push_back(subtask);
    j = nlohmann::json{{"id", JsonQt::uuid(task.id)},
                       {"title", task.title},
                       {"done", task.done},
                       {"note", task.note},
                       {"subtasks", std::move(subtasks)}};
}

void from_json(const nlohmann::json& j, TaskItem& task)
{
    task.id = JsonQt::uuid(j.at("id"));
    task.title = j.at("title").get<QString>();
    task.done = j.at("done").get<bool>();
    task.note = j.at("note").get<QString>();
    const nlohmann::json& subtasks = j.at("subtasks");
    // Tested by hand because a loop over an object would walk its values, and null would pass for
    // an empty list.
    if (!subtasks.is_array())
        throw nlohmann::json::type_error::create(302, "subtasks is not a list", &subtasks);
    // The target may already hold subtasks, and reading replaces them.
    task.subtasks.clear();
    for (const nlohmann::json& subtask : subtasks)
        task.subtasks.append(subtask.get<SubTask>());
}
