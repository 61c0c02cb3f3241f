/*
 * Builds a row for each known agent and keeps its button and subtitle in step with the agent
 * store. A click goes to the store through press(), which changes no widget itself. The store's
 * change signals lead to refresh(), which redraws all rows and the error text from the store's
 * present state. Subtitles also depend on the file system, which sends no signal here, so showing
 * the section refreshes too.
 */
#include "settings/AgentsSection.h"

#include "agents/AgentSetup.h"
#include "agents/ClaudeStore.h"
#include "settings/Form.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

AgentsSection::AgentsSection(ClaudeStore& claude, QWidget* parent)
    : FormSection(QStringLiteral("AI agents"), parent), m_claude(claude)
{
    for (Agent agent : Agents::all()) {
        // Filled in by Form::titled() with the caption it creates, so that refresh() can change
        // the text later.
        QLabel* subtitle = nullptr;
        QWidget* label = Form::titled(Agents::longName(agent), QString(), &subtitle);
        auto* button = new QPushButton;
        button->setAccessibleName(Agents::longName(agent));
        // `agent` is captured by value, because the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, agent] { press(agent); });
        addRow(Form::row(label, button));
        m_buttons.insert(agent, button);
        m_subtitles.insert(agent, subtitle);
    }
    m_error = Form::errorCaption();
    // attach() puts the error under the last row added, so this has to follow the loop.
    attach(m_error);
    setFooter(
        QStringLiteral("Connecting adds a few hooks to the agent's own settings file and keeps a backup. "
                       "Sessions already running pick them up when they restart. Codex asks you to "
                       "approve new hooks once with /hooks."));
    // Needs the error label and an entry in both maps for each agent, so it comes after all of
    // them are set.
    refresh();
    connect(&m_claude, &ClaudeStore::connectedAgentsChanged, this, &AgentsSection::refresh);
    connect(&m_claude, &ClaudeStore::heardFromChanged, this, &AgentsSection::refresh);
    connect(&m_claude, &ClaudeStore::connectErrorChanged, this, &AgentsSection::refresh);
}

QString AgentsSection::role(Agent agent)
{
    switch (agent) {
    case Agent::claude:
    case Agent::codex:
        return QStringLiteral("Status, alerts, and Allow or Deny from the notch");
    case Agent::antigravity:
        return QStringLiteral("Status and alerts. Antigravity keeps its own permission prompts");
    case Agent::cursor:
        return QStringLiteral("Status and alerts. Cursor keeps its own permission prompts");
    }
    // Reached only for a value outside the listed agents. With no default case, a compiler can
    // warn when a new agent is not handled.
    return {};
}

QString AgentsSection::subtitle(Agent agent) const
{
    // No value means not connected. A connected agent that is not `ready` shows what its setup
    // still needs instead of its role.
    if (const std::optional<AgentSetup> setup = m_claude.setup(agent)) {
        if (*setup == AgentSetup::ready)
            return QStringLiteral("Connected \u00b7 ") + role(agent);
        return AgentSetups::note(*setup);
    }
    // Not connected: is the agent there at all? Its settings file's folder says so.
    const QString folder = QFileInfo(Agents::settingsPath(agent)).absolutePath();
    // The folder is tested and not the file, since an installed agent may not have written its
    // settings yet: for /a/b.json, /a is enough.
    if (!QFileInfo::exists(folder))
        return QStringLiteral("Not found on this computer");
    return role(agent);
}

void AgentsSection::showEvent(QShowEvent* event)
{
    refresh();
    FormSection::showEvent(event);
}

void AgentsSection::press(Agent agent)
{
    // What the store says now, not what the button said when it was drawn.
    if (m_claude.connectedAgents().contains(agent))
        m_claude.disconnectAgent(agent);
    else
        m_claude.connectAgent(agent);
}

// Looks up the widgets without a null check, so Agents::all() must give the same agents here as in
// the constructor.
void AgentsSection::refresh()
{
    for (Agent agent : Agents::all()) {
        const bool connected = m_claude.connectedAgents().contains(agent);
        m_buttons.value(agent)->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
        m_subtitles.value(agent)->setText(subtitle(agent));
    }
    // No error becomes an empty text, which hides the label.
    Form::showError(*m_error, m_claude.connectError().value_or(QString()));
}
