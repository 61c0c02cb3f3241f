#pragma once

#include <QList>
#include <QString>

// How far a connected agent has got, in the order the setup list groups them.
enum class AgentSetup
{
    needsTrust, // connected, never heard from, and Codex: its own /hooks command must trust ours
    waiting,    // connected, never heard from
    ready,      // connected and has posted at least once
};

namespace AgentSetups {

const QList<AgentSetup>& all();
// The one-line next step the settings window shows for the state.
QString note(AgentSetup setup);

} // namespace AgentSetups
