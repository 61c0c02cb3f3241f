#pragma once

#include "agents/Agent.h"
#include "agents/HookError.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// Puts Kestrum's hook entries into an agent's own settings file, brings them up to date or
// takes them out again, leaving everything else in the file as the user had it; and writes
// the hook script that every entry runs. Synchronous; called on the main thread.
namespace AgentHooks {

// The loopback port the hook script posts to.
constexpr quint16 listenerPort = 47821;

// A command that contains either of these, anywhere, is one of ours; every other command
// belongs to the user or to other tools and is never touched.
const QStringList& markers();

// ~/.kestrum, the script in it, and the owner-only file that holds the token's header line
// (kept there so that the token never shows in curl's command line).
QString scriptFolder();
QString scriptPath();
QString tokenHeaderPath();
// The owner-only file with Kestrum's proof: every reply to a trusted hook call carries it, and
// the script takes a decision only from a reply that does, so nothing else that listens on the
// port can answer for Kestrum.
QString proofPath();
// The proof: the file's when it holds one, else a fresh one that the next writeScript() puts
// there. Made once per process, on first use, from any thread.
QString proof();
// The copy of a settings file made before Kestrum first changed it.
QString backupPath(Agent agent);

// The agent's settings file as a JSON object; an empty object when there is none or it is
// empty. None, with `error` set, when it exists but cannot be read or is not a JSON object.
std::optional<nlohmann::ordered_json> load(Agent agent, HookError* error = nullptr);

// Adds (or refreshes) our entries, or removes them; adding also writes the script for `port`.
// None on success; on failure the settings file is as it was. A file that another program
// saves meanwhile is not written over: the rewrite starts again from its new content, and
// gives up after a few tries.
[[nodiscard]] std::optional<HookError> rewrite(Agent agent, bool adding, quint16 port = listenerPort);
// For tests: runs in every rewrite just before it checks that the file is still as it read it.
void setBeforeReplace(std::function<void()> hook);

// The settings file's root with our entries for `agent` added or removed; the pure part of rewrite.
nlohmann::ordered_json rewritten(Agent agent, nlohmann::ordered_json root, bool adding);

// Writes the token's header file, the proof and the script when their text changed, and makes them owner-only.
// Another port only in tests.
[[nodiscard]] std::optional<HookError> writeScript(quint16 port = listenerPort);
QString scriptText(quint16 port = listenerPort);

// For each event, the first of our commands found for it. Empty when the file cannot be loaded.
QMap<QString, QString> installedCommands(Agent agent);
// Every event has our command in its current form.
bool isInstalled(Agent agent);
// Some of our commands are there, but not all in their current form.
bool isStale(Agent agent);

} // namespace AgentHooks
