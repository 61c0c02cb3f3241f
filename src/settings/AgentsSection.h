#pragma once

#include "agents/Agent.h"
#include "settings/FormSection.h"

#include <QHash>

class ClaudeStore;
class QLabel;
class QPushButton;

// "AI agents": one row per coding agent with what it does or still needs, and its Connect or
// Disconnect button; under the rows, in red, what went wrong with the last connect or
// disconnect. Follows the agent store as it changes.
class AgentsSection : public FormSection
{
    Q_OBJECT

public:
    explicit AgentsSection(ClaudeStore& claude, QWidget* parent = nullptr);

    static QString role(Agent agent);
    // The line under the agent's name, as the store has it now.
    QString subtitle(Agent agent) const;

    QPushButton* button(Agent agent) const { return m_buttons.value(agent); }
    QLabel* subtitleLabel(Agent agent) const { return m_subtitles.value(agent); }
    QLabel& errorText() const { return *m_error; }

protected:
    // An agent installed meanwhile is found when the window shows again.
    void showEvent(QShowEvent* event) override;

private:
    void press(Agent agent);
    void refresh();

    ClaudeStore& m_claude;
    QHash<Agent, QPushButton*> m_buttons;
    QHash<Agent, QLabel*> m_subtitles;
    QLabel* m_error;
};
