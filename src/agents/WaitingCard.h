#pragma once

#include "agents/Agent.h"

#include <QList>
#include <QWidget>

class QLabel;

// The agents tab once an agent is connected but no session has arrived yet.
class WaitingCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTextWidth = 460;

    explicit WaitingCard(QWidget* parent = nullptr);

    // Names the connected agents, in the catalogue's order.
    void showAgents(const QList<Agent>& connected);
    static QString sentence(const QList<Agent>& connected);

    QLabel* sentenceLabel() const { return m_sentence; }

private:
    QLabel* m_sentence;
};
