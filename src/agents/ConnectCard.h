#pragma once

#include "agents/Agent.h"

#include <QList>
#include <QWidget>

class ClaudeStore;
class Clock;
class LayerAnimation;
class PillButton;
class QLabel;

// The agents tab while no agent is connected and no session is known: what the tab does, the
// last connect error, and one button per agent installed on this computer that connects it.
// The buttons say "Connect Claude"... where the row fits, else "Connect" and the short names.
class ConnectCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kOrbFrame = 48;
    static constexpr double kOrbScale = 2.2;
    static constexpr int kSpacing = 20;
    static constexpr int kTextWidth = 440;

    ConnectCard(ClaudeStore& store, Clock& clock, QWidget* parent = nullptr);

    // Looks at the agents' folders and the store's error again.
    void refresh();

    // The agents whose configuration folder exists, in the catalogue's order.
    static QList<Agent> installedAgents();

    bool compact() const { return m_compact; }
    // The buttons of the row shown, in order.
    QList<PillButton*> buttons() const;
    QLabel* error() const { return m_error; }
    QLabel* connectLabel() const { return m_connectLabel; }
    LayerAnimation* orb() const { return m_orb; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildButtons();
    void chooseRow();

    ClaudeStore& m_store;
    QList<Agent> m_installed;
    LayerAnimation* m_orb;
    QLabel* m_error;
    QWidget* m_full;
    QWidget* m_short;
    QLabel* m_connectLabel = nullptr;
    bool m_compact = false;
};
