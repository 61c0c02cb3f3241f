#pragma once

#include "agents/Agent.h"
#include "agents/AgentHooks.h"
#include "agents/AgentSetup.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// Which coding agents are connected, which have ever posted, and what went wrong the last time
// the user connected or disconnected one. Owned by the agent session store, which records a
// post here before it handles the call. Main thread only; the file work runs synchronously.
class AgentConnections : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSet<Agent> connectedAgents READ connectedAgents NOTIFY connectedAgentsChanged)
    Q_PROPERTY(QSet<Agent> heardFrom READ heardFrom NOTIFY heardFromChanged)
    Q_PROPERTY(std::optional<QString> connectError READ connectError NOTIFY connectErrorChanged)

public:
    // Loads "agents.heardFrom" and brings hook entries of an older form up to date, quietly.
    // The hook script it writes posts to `port`, where the listener really listens.
    explicit AgentConnections(quint16 port = AgentHooks::listenerPort, QObject* parent = nullptr);

    // Agents whose hook entries were all in their current form when last looked at (start-up,
    // connect, disconnect).
    const QSet<Agent>& connectedAgents() const { return m_connected; }
    // The same, in the catalogue's order.
    QList<Agent> connectedInOrder() const;
    const QSet<Agent>& heardFrom() const { return m_heardFrom; }
    // The last connect's or disconnect's error text; none after a success.
    const std::optional<QString>& connectError() const { return m_connectError; }

    // Named so as not to hide QObject::connect.
    void connectAgent(Agent agent);
    // Also forgets that the agent had posted.
    void disconnectAgent(Agent agent);
    // The agent made a hook call.
    void recordPost(Agent agent);

    // None while the agent is not connected.
    std::optional<AgentSetup> setup(Agent agent) const;

Q_SIGNALS:
    void connectedAgentsChanged();
    void heardFromChanged();
    void connectErrorChanged();

private:
    void refreshAtStartUp();
    void recompute();
    void setConnectError(const std::optional<QString>& error);
    void setHeardFrom(const QSet<Agent>& agents);

    quint16 m_port;
    QSet<Agent> m_connected;
    QSet<Agent> m_heardFrom;
    std::optional<QString> m_connectError;
};
