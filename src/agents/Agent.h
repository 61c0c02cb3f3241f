#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// The coding agents Kestrum serves, in the order every list of agents shows them. The raw
// values are their names on the wire, in the hook command lines and in stored settings.
enum class Agent
{
    claude,
    codex,
    antigravity,
    cursor,
};

// What an agent hands to its hook: a JSON object (string keys, any JSON values).
using AgentPayload = nlohmann::json;

namespace Agents {

const QList<Agent>& all();
QString rawValue(Agent agent);
// Exactly the four raw values, case-sensitive.
std::optional<Agent> fromRaw(const QString& raw);

// "Claude" for sentences; "Claude Code" for the set-up list and the settings window.
QString shortName(Agent agent);
QString longName(Agent agent);

// The agent's own settings file under the home folder (Claude Code's may be overridden).
QString settingsPath(Agent agent);
// Only these agents send permission requests that the user can allow or deny from the notch.
bool canApprove(Agent agent);
bool isPermission(Agent agent, const QString& event);

// The hook command line written into the agent's settings file for `event`.
QString command(Agent agent, const QString& event);

// The payload in the one vocabulary the session store reads (Claude Code's hook keys). The
// argument is not changed; anything but an object comes back as it went in.
AgentPayload normalize(Agent agent, const AgentPayload& payload);

// The current user's home folder.
QString home();

} // namespace Agents

namespace AgentHooks {

// The hook events registered for each agent, in the order their entries are written.
const QStringList& hookEvents(Agent agent);

// Claude Code's settings file in place of the default one; set by nothing in the application.
std::optional<QString> claudeOverride();
void setClaudeOverride(const std::optional<QString>& path);

} // namespace AgentHooks

// Stored and sent as its raw value.
void to_json(nlohmann::json& j, Agent agent);
void from_json(const nlohmann::json& j, Agent& agent); // throws nlohmann::json::exception on anything else
