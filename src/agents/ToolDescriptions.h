#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The short texts of one tool call: "Running" + "npm test", and the request line
// ("npm test --watch").
struct ToolDescription
{
    QString verb;
    QString object;
    QString request;

    bool operator==(const ToolDescription&) const = default;
};

// How the agent store words a hook's tool call. The tool input is the payload's "tool_input"
// object in the normalised vocabulary; a key counts only when its value is a string.
namespace ToolDescriptions {

ToolDescription describe(const QString& tool, const nlohmann::json& input);

// The program a shell command runs, with a short sub-command: "npm test", "git status",
// "python3"; empty when there is none.
QString program(const QString& command);

// The exact request as the notch shows it for an answer, or none when the notch must leave
// the request to the agent's own prompt (an edit outside the session's folder, say).
std::optional<QString> fullText(const QString& tool, const nlohmann::json& input, const QString& cwd);

// Every character but a line feed and printable ASCII written as "\u{XXXX}", so nothing can
// hide in what the user allows.
QString visible(const QString& text);

// `path` relative to `folder` when it lies inside it and no piece after the folder is a
// symbolic link; pieces that do not exist yet are fine (a file about to be created).
std::optional<QString> contained(const QString& path, const QString& folder);

} // namespace ToolDescriptions
