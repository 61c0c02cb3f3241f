/*
 * Keeps two sets of agents, those whose hook entries are in place and those that have posted, and
 * derives an agent's set-up state from both. The connected set is filled only by re-reading the
 * agents' settings files, so after a failed connect or disconnect it still tells what is on disk.
 * The heard-from set lives in QSettings and is loaded on construction. Setters store the new value
 * before they emit, and signal only a real difference.
 */
#include "agents/AgentConnections.h"

#include "agents/AgentHooks.h"
#include "core/StoredValue.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString kHeardFrom = QStringLiteral("agents.heardFrom");

QSet<Agent> installedAgents()
{
    QSet<Agent> agents;
    for (Agent agent : Agents::all()) {
        if (AgentHooks::isInstalled(agent))
            agents.insert(agent);
    }
    return agents;
}

} // namespace

AgentConnections::AgentConnections(quint16 port, QObject* parent) : QObject(parent), m_port(port)
{
    // Names that match no agent are skipped here, and drop out of the stored list at the next
    // save.
    for (const QString& raw : StoredValue::stringList(QSettings(), kHeardFrom)) {
        if (const auto agent = Agents::fromRaw(raw))
            m_heardFrom.insert(*agent);
    }
    // Filled before the refresh, which writes the script only when this set or the stale list has
    // something in it.
    m_connected = installedAgents();
    refreshAtStartUp();
}

QList<Agent> AgentConnections::connectedInOrder() const
{
    QList<Agent> agents;
    for (Agent agent : Agents::all()) {
        if (m_connected.contains(agent))
            agents.append(agent);
    }
    return agents;
}

void AgentConnections::refreshAtStartUp()
{
    QList<Agent> stale;
    for (Agent agent : Agents::all()) {
        if (AgentHooks::isStale(agent))
            stale.append(agent);
    }
    // Errors here are the user's to see at the next connect, not at every launch.
    if (!m_connected.isEmpty() || !stale.isEmpty())
        (void)AgentHooks::writeScript(m_port);
    for (Agent agent : stale)
        (void)AgentHooks::rewrite(agent, true, m_port);
    recompute();
}

void AgentConnections::connectAgent(Agent agent)
{
    const auto error = AgentHooks::rewrite(agent, true, m_port);
    setConnectError(error ? std::optional<QString>(error->description()) : std::nullopt);
    // Also after an error, because the set follows the files and not the outcome reported.
    recompute();
}

void AgentConnections::disconnectAgent(Agent agent)
{
    // Forgotten before the entries are taken out, so an agent whose removal fails goes back to
    // waiting (or needing trust) until it posts again.
    QSet<Agent> heard = m_heardFrom;
    heard.remove(agent);
    setHeardFrom(heard);
    const auto error = AgentHooks::rewrite(agent, false);
    setConnectError(error ? std::optional<QString>(error->description()) : std::nullopt);
    recompute();
}

void AgentConnections::recordPost(Agent agent)
{
    // Spares a settings write on every hook call after the first.
    if (m_heardFrom.contains(agent))
        return;
    QSet<Agent> heard = m_heardFrom;
    heard.insert(agent);
    setHeardFrom(heard);
}

std::optional<AgentSetup> AgentConnections::setup(Agent agent) const
{
    if (!m_connected.contains(agent))
        return std::nullopt;
    // Checked before the Codex case: a Codex that has posted is ready, since its hooks evidently
    // run.
    if (m_heardFrom.contains(agent))
        return AgentSetup::ready;
    return agent == Agent::codex ? AgentSetup::needsTrust : AgentSetup::waiting;
}

void AgentConnections::recompute()
{
    const QSet<Agent> connected = installedAgents();
    if (connected == m_connected)
        return;
    m_connected = connected;
    Q_EMIT connectedAgentsChanged();
}

void AgentConnections::setConnectError(const std::optional<QString>& error)
{
    if (error == m_connectError)
        return;
    m_connectError = error;
    Q_EMIT connectErrorChanged();
}

// Saved whole, as the sorted raw names, on every call: a disconnect saves even when nothing changed.
void AgentConnections::setHeardFrom(const QSet<Agent>& agents)
{
    const bool changed = agents != m_heardFrom;
    m_heardFrom = agents;
    QStringList raws;
    for (Agent agent : m_heardFrom)
        raws.append(Agents::rawValue(agent));
    // QSet has no fixed iteration order; sorting gives the same set the same stored list.
    std::sort(raws.begin(), raws.end());
    QSettings().setValue(kHeardFrom, raws);
    if (changed)
        Q_EMIT heardFromChanged();
}
