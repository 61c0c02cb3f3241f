/*
 * Builds its widgets once in the constructor, then keeps a full and a short row of buttons in step
 * with the agents found on disk. A refresh rereads the store's error and the folders, and rebuilds
 * both rows when the list of agents has changed. Rebuilding and resizing both end in chooseRow,
 * which compares widths and shows at most one of the rows. A click only calls the store, and
 * nothing here listens to it, so a new error or a new folder appears at the next refresh.
 */
#include "agents/ConnectCard.h"

#include "agents/ClaudeStore.h"
#include "ui/Orb.h"
#include "ui/PillButton.h"
#include "ui/Theme.h"
#include "ui/WrappedLabel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* buttonRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return row;
}

// Taking an item out of the layout passes its ownership to the caller, and an item does not own
// its widget, so both are deleted. Deleting at once, not later, keeps old buttons out of what
// buttons() finds.
void clear(QWidget* row)
{
    while (QLayoutItem* item = row->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

ConnectCard::ConnectCard(ClaudeStore& store, Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(store), m_orb(new Orb(false, clock, this)), m_error(nullptr),
      m_full(buttonRow(this)), m_short(buttonRow(this))
{
    setObjectName(QStringLiteral("ConnectCard"));
    m_orb->setFixedSize(kOrbFrame, kOrbFrame);
    m_orb->setScale(kOrbScale);
    m_full->setObjectName(QStringLiteral("fullRow"));
    m_short->setObjectName(QStringLiteral("shortRow"));

    QLabel* title = new WrappedLabel(QStringLiteral("See what your coding agents are doing"),
                              Theme::font(17, QFont::DemiBold), Theme::text(), this);
    title->setObjectName(QStringLiteral("title"));
    QLabel* about = new WrappedLabel(
        QStringLiteral("Claude Code, Codex, Antigravity and Cursor. Kestrum adds a few hooks to each agent's "
                       "settings, and the notch shows when it's working, when it needs you, and when it's done. "
                       "Your other settings stay as they are."),
        Theme::font(13), Theme::mute(), this);
    about->setObjectName(QStringLiteral("about"));
    about->setMaximumWidth(kTextWidth);
    m_error = new WrappedLabel(QString(), Theme::font(12), Palette::warn(), this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setMaximumWidth(kTextWidth);
    m_error->hide();

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title);
    column->addWidget(about);
    column->addWidget(m_error);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_full, 0, Qt::AlignLeft);
    buttons->addWidget(m_short, 0, Qt::AlignLeft);
    column->addLayout(buttons);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_orb, 0, Qt::AlignVCenter);
    row->addLayout(column, 1);

    // Centred in the pane's height.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    // Comes last because it writes to the error label and fills both rows. The width is not the
    // laid-out one yet, so the row picked here is provisional until resizeEvent picks again.
    refresh();
}

QList<Agent> ConnectCard::installedAgents()
{
    QList<Agent> installed;
    for (Agent agent : Agents::all()) {
        // The folder that holds the settings file is tested, not the file: for "/a/b/c.json" that
        // is "/a/b". An agent that has not written its settings yet still counts.
        const QFileInfo folder(QFileInfo(Agents::settingsPath(agent)).path());
        // exists() follows links and is false for one whose target is missing; the second test
        // counts such a folder as installed too.
        if (folder.exists() || folder.isSymLink())
            installed.append(agent);
    }
    return installed;
}

void ConnectCard::refresh()
{
    const std::optional<QString>& error = m_store.connectError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    const QList<Agent> installed = installedAgents();
    // With no agents installed, the first call finds two equal empty lists. The count test still
    // lets it through to rebuildButtons, which hides both rows. An unchanged list that isn't empty
    // keeps its buttons.
    if (installed != m_installed || m_full->layout()->count() == 0) {
        m_installed = installed;
        rebuildButtons();
    }
}

void ConnectCard::rebuildButtons()
{
    clear(m_full);
    clear(m_short);
    // Clearing the short row has just deleted this label, and with no agents installed no new one
    // is made, so connectLabel() must give null.
    m_connectLabel = nullptr;
    if (!m_installed.isEmpty()) {
        m_connectLabel = new WrappedLabel(QStringLiteral("Connect"), Theme::font(13), Theme::mute(), m_short);
        m_connectLabel->setWordWrap(false);
        m_short->layout()->addWidget(m_connectLabel);
    }
    for (Agent agent : m_installed) {
        const bool primary = agent == Agent::claude;
        // The agent is captured by value because the button outlives the loop. The card can be
        // captured by pointer, since the buttons are its descendants and go with it.
        const auto connect = [this, agent] { m_store.connectAgent(agent); };
        auto* full = new PillButton(QStringLiteral("Connect ") + Agents::shortName(agent), primary, connect, m_full);
        full->setObjectName(QStringLiteral("connect-") + Agents::rawValue(agent));
        m_full->layout()->addWidget(full);
        auto* brief = new PillButton(Agents::shortName(agent), primary, connect, m_short);
        // Both rows give an agent's button the same name, so a search by name over the whole card
        // finds two.
        brief->setObjectName(QStringLiteral("connect-") + Agents::rawValue(agent));
        m_short->layout()->addWidget(brief);
    }
    chooseRow();
}

QList<PillButton*> ConnectCard::buttons() const
{
    // The order is that of creation, which follows m_installed. The "Connect" label in the short
    // row is no PillButton and is left out.
    return (m_compact ? m_short : m_full)->findChildren<PillButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void ConnectCard::chooseRow()
{
    // The full row when it fits beside the orb and the flexible space after the texts, else
    // the short one.
    const int room = width() - kOrbFrame - 2 * kSpacing;
    // The full row is measured even while it is hidden, so the card can return to it when it
    // widens. A card 600 wide leaves 600 - 48 - 40 = 512: a row of 512 still fits, one of 513
    // gives way to the short row.
    m_compact = m_full->sizeHint().width() > room;
    m_full->setVisible(!m_compact && !m_installed.isEmpty());
    m_short->setVisible(m_compact && !m_installed.isEmpty());
}

void ConnectCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chooseRow();
}
