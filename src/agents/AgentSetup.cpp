/*
 * Lists the set-up states in the order the enum declares them and gives the sentence for each.
 */
#include "agents/AgentSetup.h"

namespace AgentSetups {

const QList<AgentSetup>& all()
{
    static const QList<AgentSetup> setups{AgentSetup::needsTrust, AgentSetup::waiting, AgentSetup::ready};
    return setups;
}

QString note(AgentSetup setup)
{
    switch (setup) {
    case AgentSetup::needsTrust:
        return QStringLiteral(
            "Trust Kestrum's hooks to finish. Type /hooks in Codex, then start a new session.");
    case AgentSetup::waiting:
        return QStringLiteral("Shows up at the next session. Restart any that were already open.");
    case AgentSetup::ready:
        return QStringLiteral("Ready. Sessions show up here as they start.");
    }
    // Reached only with a value outside the enum; having no default case lets the compiler warn
    // about a state without a note.
    return {};
}

} // namespace AgentSetups
