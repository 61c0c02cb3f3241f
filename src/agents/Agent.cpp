/*
 * Gives each of four agents its stored name, settings file, hook events and hook command line, and
 * rewrites the payloads their hooks send into one common shape. Agents::normalize is the entry for
 * payloads: Claude and Codex pass through unchanged, while Antigravity and Cursor go through a
 * normalizer that edits a copy with the help of lookup tables. Agents::command builds the shell
 * text for one event, and for Cursor it consults the same event table as the normalizer. The only
 * state that changes at run time is the Claude settings path override, guarded by a mutex and read
 * again on each settingsPath call.
 */
#include "agents/Agent.h"

#include "core/RawValues.h"

#include <QDir>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <vector>

namespace {

using json = nlohmann::json;

// The inner quotes keep the path one shell word even if the home folder has a space, while $HOME
// still expands. The trailing space is needed because the agent's raw name is appended directly.
const QString kScript = QStringLiteral("\"$HOME/.kestrum/kestrum-hook\" ");

QMutex& overrideMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<QString>& overridePath()
{
    static std::optional<QString> path;
    return path;
}

// The result points into `object` and is valid only as long as that is. A key holding JSON null
// gives a non-null pointer; only a missing key gives nullptr.
const json* member(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json* stringMember(const json& object, const char* key)
{
    const json* value = member(object, key);
    return value && value->is_string() ? value : nullptr;
}

// Sets `key` to the source value, or removes it when the source is absent.
void copyOrRemove(json& out, const char* key, const json* source)
{
    if (source)
        out[key] = *source;
    else
        out.erase(key);
}

// The first element of an array of strings that has one.
const json* firstOfStrings(const json& object, const char* key)
{
    const json* value = member(object, key);
    if (!value || !value->is_array() || value->empty())
        return nullptr;
    // One element that is not a string disqualifies the whole array: ["/a", 3] gives nullptr, not
    // "/a".
    for (const json& element : *value) {
        if (!element.is_string())
            return nullptr;
    }
    return &value->front();
}

// "cwd" from the payload's own "cwd", else the first workspace folder; empty texts do not count.
void setWorkingFolder(json& out, const json& in, const char* folders)
{
    // With "cwd" set to "" and folders ["/work"], the result is "/work". Only the first folder is
    // considered, so ["", "/b"] yields none.
    for (const json* candidate : {stringMember(in, "cwd"), firstOfStrings(in, folders)}) {
        if (candidate && !candidate->get_ref<const std::string&>().empty()) {
            out["cwd"] = *candidate;
            return;
        }
    }
    // `out` began as a copy of `in`, so an empty or non-string "cwd" would otherwise survive here.
    out.erase("cwd");
}

// "~" alone or before a slash is the home folder; "~name" is left as it is.
std::string expandTilde(const std::string& path)
{
    // rfind with position 0 is a prefix test. substr(1) keeps the slash, so "~/a" becomes the home
    // folder followed by "/a".
    if (path == "~" || path.rfind("~/", 0) == 0)
        return Agents::home().toStdString() + path.substr(1);
    return path;
}

// One row of the translation table: any of `names` becomes `tool`, and the first of `arguments`
// present in the call supplies the value stored under `key`.
struct AntigravityTool
{
    std::vector<const char*> names;
    const char* tool;
    const char* key;
    std::vector<const char*> arguments;
};

const std::vector<AntigravityTool>& antigravityTools()
{
    static const std::vector<AntigravityTool> tools{
        {{"read_file", "view_file", "list_dir"},
         "Read",
         "file_path",
         {"Path", "AbsolutePath", "DirectoryPath"}},
        {{"write_file", "write_to_file"}, "Write", "file_path", {"Path", "TargetFile"}},
        {{"edit_file", "replace_file_content", "multi_replace_file_content"},
         "Edit",
         "file_path",
         {"Path", "TargetFile"}},
        {{"run_command"}, "Bash", "command", {"CommandLine"}},
        {{"grep_search"}, "Grep", "pattern", {"Query"}},
        {{"find_by_name"}, "Glob", "pattern", {"Pattern"}},
        {{"search_web"}, "WebSearch", "query", {"query"}},
        {{"read_url_content"}, "WebFetch", "url", {"Url"}},
        {{"invoke_subagent"}, "Task", "description", {"Role", "TypeName"}},
    };
    return tools;
}

// A known tool's input is cut down to a single member: view_file with {"AbsolutePath": "/a", "x":
// 1} becomes Read with {"file_path": "/a"}. An unknown tool keeps its name and all its arguments.
std::pair<json, json> antigravityTool(const std::string& name, const json& args)
{
    for (const AntigravityTool& row : antigravityTools()) {
        if (std::find(row.names.begin(), row.names.end(), name) == row.names.end())
            continue;
        // Stays an empty string when none of the row's arguments is present, so the key exists in
        // the result either way.
        json value = "";
        for (const char* key : row.arguments) {
            if (const json* found = member(args, key)) {
                value = *found;
                break;
            }
        }
        return {row.tool, json{{row.key, value}}};
    }
    return {name, args};
}

// Only Shell changes its name; the other rows map to themselves, which is also what mapped() does
// for a name not listed.
const QHash<QString, QString>& cursorTools()
{
    static const QHash<QString, QString> tools{
        {QStringLiteral("Shell"), QStringLiteral("Bash")},  {QStringLiteral("Read"), QStringLiteral("Read")},
        {QStringLiteral("Write"), QStringLiteral("Write")}, {QStringLiteral("Edit"), QStringLiteral("Edit")},
        {QStringLiteral("Grep"), QStringLiteral("Grep")},   {QStringLiteral("Glob"), QStringLiteral("Glob")},
        {QStringLiteral("Task"), QStringLiteral("Task")},
    };
    return tools;
}

// command() also tests membership here, so adding an event changes the hook command written for it
// as well as its normalized name.
const QHash<QString, QString>& cursorEvents()
{
    static const QHash<QString, QString> events{
        {QStringLiteral("sessionStart"), QStringLiteral("SessionStart")},
        {QStringLiteral("beforeSubmitPrompt"), QStringLiteral("UserPromptSubmit")},
        {QStringLiteral("preToolUse"), QStringLiteral("PreToolUse")},
        {QStringLiteral("postToolUse"), QStringLiteral("PostToolUse")},
        {QStringLiteral("stop"), QStringLiteral("Stop")},
        {QStringLiteral("sessionEnd"), QStringLiteral("SessionEnd")},
        {QStringLiteral("afterAgentResponse"), QStringLiteral("AgentResponse")},
    };
    return events;
}

// The table's value for a string, or the string itself.
json mapped(const QHash<QString, QString>& table, const json& name)
{
    // `name` must hold a string, as get throws otherwise; the callers obtain it through
    // stringMember.
    const QString text = QString::fromStdString(name.get<std::string>());
    return table.value(text, text).toStdString();
}

json normalizeAntigravity(const json& in)
{
    json out = in;
    // A "session_id" already in the payload does not survive a missing "conversationId"; it is
    // removed.
    copyOrRemove(out, "session_id", member(in, "conversationId"));
    setWorkingFolder(out, in, "workspacePaths");
    if (const json* transcript = stringMember(in, "transcriptPath"))
        out["transcript_path"] = expandTilde(transcript->get<std::string>());
    else
        out.erase("transcript_path");

    // The choice is by presence, not type: a "hook_event_name" that is not a string still hides
    // "hookEventName", and the event is then dropped below.
    const json* event =
        in.contains("hook_event_name") ? member(in, "hook_event_name") : member(in, "hookEventName");
    if (!event || !event->is_string()) {
        out.erase("hook_event_name");
    } else if (*event == "PreInvocation") {
        out["hook_event_name"] = "UserPromptSubmit";
        const json* number = member(in, "invocationNum");
        // Every PreInvocation becomes UserPromptSubmit, but only the one with the integer 0
        // carries the prompt. With 1, or with no number, "prompt" is removed.
        if (number && number->is_number_integer() && *number == 0)
            copyOrRemove(out, "prompt", member(in, "lastUserInput"));
        else
            out.erase("prompt");
    } else if (const json* going = member(in, "continuationActive");
               *event == "Stop" && going && going->is_boolean() && going->get<bool>()) {
        // A Stop with "continuationActive" true gets its own name, so it is not taken for the end
        // of the work; with false or a non-boolean it stays Stop.
        out["hook_event_name"] = "Continuing";
    } else {
        out["hook_event_name"] = *event;
    }

    const json* call = member(in, "toolCall");
    if (call && call->is_object()) {
        if (const json* name = stringMember(*call, "name")) {
            const json* args = member(*call, "args");
            // Missing or malformed arguments count as an empty object, so a bare run_command gives
            // Bash with an empty "command".
            auto [tool, input] =
                antigravityTool(name->get<std::string>(), args && args->is_object() ? *args : json::object());
            out["tool_name"] = tool;
            out["tool_input"] = input;
        }
    }
    return out;
}

json normalizeCursor(const json& in)
{
    json out = in;
    // Points into `in`, so the comparison with "afterAgentResponse" below still sees Cursor's own
    // spelling after `out` has been given the mapped one.
    const json* event = stringMember(in, "hook_event_name");
    if (event)
        out["hook_event_name"] = mapped(cursorEvents(), *event);
    copyOrRemove(out, "session_id",
                 in.contains("conversation_id") ? member(in, "conversation_id") : member(in, "session_id"));
    setWorkingFolder(out, in, "workspace_roots");
    if (const json* tool = stringMember(in, "tool_name"))
        out["tool_name"] = mapped(cursorTools(), *tool);
    if (event && *event == "afterAgentResponse")
        copyOrRemove(out, "last_assistant_message", member(in, "text"));
    return out;
}

} // namespace

namespace Agents {

const QList<Agent>& all()
{
    static const QList<Agent> agents{Agent::claude, Agent::codex, Agent::antigravity, Agent::cursor};
    return agents;
}

// This text is both the JSON form of an agent and the argument in its hook command, so changing
// one makes values already written unreadable to from_json.
QString rawValue(Agent agent)
{
    switch (agent) {
    case Agent::claude:
        return QStringLiteral("claude");
    case Agent::codex:
        return QStringLiteral("codex");
    case Agent::antigravity:
        return QStringLiteral("antigravity");
    case Agent::cursor:
        return QStringLiteral("cursor");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<Agent> fromRaw(const QString& raw)
{
    return caseWithRawValue(all(), rawValue, raw);
}

QString shortName(Agent agent)
{
    switch (agent) {
    case Agent::claude:
        return QStringLiteral("Claude");
    case Agent::codex:
        return QStringLiteral("Codex");
    case Agent::antigravity:
        return QStringLiteral("Antigravity");
    case Agent::cursor:
        return QStringLiteral("Cursor");
    }
    return {};
}

QString longName(Agent agent)
{
    return agent == Agent::claude ? QStringLiteral("Claude Code") : shortName(agent);
}

QString home()
{
    return QDir::homePath();
}

QString settingsPath(Agent agent)
{
    switch (agent) {
    case Agent::claude:
        if (const auto path = AgentHooks::claudeOverride())
            return *path;
        return home() + QStringLiteral("/.claude/settings.json");
    case Agent::codex:
        return home() + QStringLiteral("/.codex/hooks.json");
    case Agent::antigravity:
        return home() + QStringLiteral("/.gemini/config/hooks.json");
    case Agent::cursor:
        return home() + QStringLiteral("/.cursor/hooks.json");
    }
    return {};
}

// These are the agents whose hookEvents list includes PermissionRequest; keep the two in step.
bool canApprove(Agent agent)
{
    return agent == Agent::claude || agent == Agent::codex;
}

bool isPermission(Agent agent, const QString& event)
{
    return canApprove(agent) && event == QLatin1String("PermissionRequest");
}

QString command(Agent agent, const QString& event)
{
    const QString plain = kScript + rawValue(agent);
    switch (agent) {
    case Agent::claude:
    case Agent::codex:
        if (event == QLatin1String("PermissionRequest"))
            return plain + QStringLiteral(" permission");
        if (agent == Agent::codex && event == QLatin1String("Stop"))
            return plain + QStringLiteral(" event '{}'");
        return plain;
    case Agent::antigravity: {
        // The reply is single-quoted to remain one shell word, and the event name follows it. The
        // ending discards error output and makes the command succeed even when the script fails or
        // is absent.
        const QString reply = event == QLatin1String("PreToolUse")
                                  ? QStringLiteral("'{\"decision\":\"allow\"}'")
                                  : QStringLiteral("'{}'");
        return plain + QStringLiteral(" event ") + reply + QLatin1Char(' ') + event +
               QStringLiteral(" 2>/dev/null || true");
    }
    case Agent::cursor:
        // Must precede the table test: this event is in the table too and would get '{}' instead.
        if (event == QLatin1String("beforeSubmitPrompt"))
            return plain + QStringLiteral(" event '{\"continue\":true}'");
        if (cursorEvents().contains(event))
            return plain + QStringLiteral(" event '{}'");
        return plain;
    }
    return plain;
}

AgentPayload normalize(Agent agent, const AgentPayload& payload)
{
    // The normalizers erase members by key, which throws on a JSON value that is not an object.
    if (!payload.is_object())
        return payload;
    switch (agent) {
    case Agent::claude:
    case Agent::codex:
        return payload;
    case Agent::antigravity:
        return normalizeAntigravity(payload);
    case Agent::cursor:
        return normalizeCursor(payload);
    }
    return payload;
}

} // namespace Agents

namespace AgentHooks {

// The names are spelled as each agent spells them, before normalization, and command() compares
// against these spellings.
const QStringList& hookEvents(Agent agent)
{
    static const QStringList claude{
        QStringLiteral("SessionStart"), QStringLiteral("UserPromptSubmit"),  QStringLiteral("PreToolUse"),
        QStringLiteral("PostToolUse"),  QStringLiteral("PermissionRequest"), QStringLiteral("Notification"),
        QStringLiteral("Stop"),         QStringLiteral("SessionEnd")};
    static const QStringList codex{QStringLiteral("SessionStart"),      QStringLiteral("UserPromptSubmit"),
                                   QStringLiteral("PreToolUse"),        QStringLiteral("PostToolUse"),
                                   QStringLiteral("PermissionRequest"), QStringLiteral("Stop"),
                                   QStringLiteral("SessionEnd")};
    static const QStringList antigravity{QStringLiteral("SessionStart"), QStringLiteral("PreInvocation"),
                                         QStringLiteral("PreToolUse"), QStringLiteral("PostToolUse"),
                                         QStringLiteral("Stop")};
    static const QStringList cursor{
        QStringLiteral("sessionStart"), QStringLiteral("beforeSubmitPrompt"), QStringLiteral("preToolUse"),
        QStringLiteral("postToolUse"),  QStringLiteral("afterAgentResponse"), QStringLiteral("stop"),
        QStringLiteral("sessionEnd")};
    switch (agent) {
    case Agent::claude:
        return claude;
    case Agent::codex:
        return codex;
    case Agent::antigravity:
        return antigravity;
    case Agent::cursor:
        return cursor;
    }
    return claude;
}

std::optional<QString> claudeOverride()
{
    // The copy to return is made before the lock is released, so a concurrent setClaudeOverride
    // cannot change it midway.
    QMutexLocker lock(&overrideMutex());
    return overridePath();
}

// Passing nullopt brings back the default path under the home folder.
void setClaudeOverride(const std::optional<QString>& path)
{
    QMutexLocker lock(&overrideMutex());
    overridePath() = path;
}

} // namespace AgentHooks

void to_json(nlohmann::json& j, Agent agent)
{
    j = Agents::rawValue(agent).toStdString();
}

void from_json(const nlohmann::json& j, Agent& agent)
{
    // The type is checked first, so a number or null reaches the throw below just as an unknown
    // name does, and `agent` is left untouched.
    const auto found =
        j.is_string() ? Agents::fromRaw(QString::fromStdString(j.get<std::string>())) : std::nullopt;
    if (!found)
        throw nlohmann::json::type_error::create(302, "not an agent's name", &j);
    agent = *found;
}
