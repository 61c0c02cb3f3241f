#pragma once

#include "agents/Agent.h"
#include "agents/AgentSetup.h"

#include <QList>
#include <QString>
#include <QWidget>

class Clock;
class Pasteboard;
class QVBoxLayout;

// The connected agents that still need a step from the user, grouped by how far they have got:
// a coloured dot, the agents' names and the next step; for agents that must trust the hooks, a
// button that copies the /hooks command.
class SetupList : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        Agent agent = Agent::claude;
        AgentSetup setup = AgentSetup::waiting;

        bool operator==(const Entry&) const = default;
    };
    struct Group
    {
        AgentSetup setup = AgentSetup::waiting;
        QString names; // long names, in the caller's order, joined with ", "

        bool operator==(const Group&) const = default;
    };

    static constexpr int kGroupSpacing = 14;
    static constexpr int kIndent = 14; // the dot and its spacing: the message starts under the names
    static const QString kTrustCommand;

    // `pasteboard` takes what the copy button copies; without one the button copies nothing.
    SetupList(Pasteboard* pasteboard, Clock& clock, QWidget* parent = nullptr);

    // The agents to show, in the order they are named; the same list again changes nothing.
    void setAgents(const QList<Entry>& agents);
    const QList<Entry>& agents() const { return m_agents; }

    // One group per state that has agents, in the states' order.
    static QList<Group> groups(const QList<Entry>& agents);
    // The group's second line.
    static QString message(const Group& group);

private:
    void rebuild();

    Pasteboard* m_pasteboard;
    Clock& m_clock;
    QList<Entry> m_agents;
    QVBoxLayout* m_layout;
};
