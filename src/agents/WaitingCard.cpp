/*
 * Builds a fixed title over one wrapped sentence; showAgents() replaces only the sentence, whose
 * text the static sentence() composes from the agents' short names in the order given. The
 * sentence label starts empty, so showAgents() has to run before the card says anything useful.
 */
#include "agents/WaitingCard.h"

#include "ui/Theme.h"
#include "ui/WrappedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

WaitingCard::WaitingCard(QWidget* parent)
    : QWidget(parent), m_sentence(new WrappedLabel(QString(), Theme::font(13), Theme::mute(), this))
{
    setObjectName(QStringLiteral("WaitingCard"));
    auto* title = new WrappedLabel(QStringLiteral("Connected"), Theme::font(17, QFont::DemiBold), Theme::text(), this);
    title->setObjectName(QStringLiteral("title"));
    m_sentence->setObjectName(QStringLiteral("sentence"));
    m_sentence->setMaximumWidth(kTextWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(title);
    column->addWidget(m_sentence);
    // Takes up the spare height, so the title and the sentence stay together at the top.
    column->addStretch(1);
}

QString WaitingCard::sentence(const QList<Agent>& connected)
{
    QStringList names;
    // Two agents are joined with a comma, as "A, B", without an "and".
    for (Agent agent : connected)
        names.append(Agents::shortName(agent));
    return QStringLiteral("Start a new session of ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" and it shows up here. Sessions that were already open pick up the hooks when they "
                          "restart.");
}

void WaitingCard::showAgents(const QList<Agent>& connected)
{
    m_sentence->setText(sentence(connected));
}
