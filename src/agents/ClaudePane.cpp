/*
 * Shows one of three faces that fill the same area, with a setup badge on top and a popover opened
 * from it. The store drives it: its signals lead to refresh(), which works out the face anew and
 * updates just that one, while feed changes go straight to the session view. What the user does
 * here, a click on a row or on the badge, ends in select() or toggleSetup(). A second path,
 * watchAttention() and showEvent(), tells the store that finished agents have been seen.
 */
#include "agents/ClaudePane.h"

#include "agents/ClaudeStore.h"
#include "agents/ConnectCard.h"
#include "agents/SessionView.h"
#include "agents/SetupBadge.h"
#include "agents/SetupPopover.h"
#include "agents/WaitingCard.h"

ClaudePane::ClaudePane(ClaudeStore& store, Clock& clock, Pasteboard* pasteboard, QWidget* parent)
    : QWidget(parent), m_store(store), m_clock(clock), m_pasteboard(pasteboard),
      m_connect(new ConnectCard(store, clock, this)), m_waiting(new WaitingCard(this)),
      m_sessions(new SessionView(store, clock, this)), m_badge(new SetupBadge(this))
{
    setObjectName(QStringLiteral("pane-claude"));
    connect(m_badge, &QAbstractButton::clicked, this, &ClaudePane::toggleSetup);
    connect(m_sessions, &SessionView::sessionClicked, this, &ClaudePane::select);

    // The rows are brought up to date before refresh() picks the session for the detail, and
    // attention is looked at last.
    connect(&m_store, &ClaudeStore::sessionsChanged, this, [this] {
        m_sessions->refreshSessions();
        refresh();
        watchAttention();
    });
    connect(&m_store, &ClaudeStore::feedChanged, this, [this] { m_sessions->refreshFeed(); });
    connect(&m_store, &ClaudeStore::unseenDoneChanged, this, &ClaudePane::watchAttention);
    // These signals share one signature, so a single loop can connect them; each may change the
    // face, the detail or the badge.
    for (auto changed : {&ClaudeStore::setAsideChanged, &ClaudeStore::answerableChanged,
                         &ClaudeStore::connectedAgentsChanged, &ClaudeStore::heardFromChanged,
                         &ClaudeStore::connectErrorChanged})
        connect(&m_store, changed, this, &ClaudePane::refresh);

    // The first look is no change.
    m_attention = m_store.needsAttention();
    refresh();
}

ClaudePane::~ClaudePane() = default;

QSize ClaudePane::sizeHint() const
{
    return {676, kHeight};
}

ClaudePane::Face ClaudePane::face() const
{
    // A known session always wins, also once every agent is disconnected.
    if (!m_store.sessions().isEmpty())
        return Face::sessions;
    return m_store.connectedAgents().isEmpty() ? Face::connect : Face::waiting;
}

std::optional<ClaudeSession> ClaudePane::current() const
{
    // The click is remembered by id, not by copy. When that session is gone the choice falls
    // through to the rules below, and m_selected stays set, so the session is shown again if its
    // id comes back.
    if (m_selected) {
        if (std::optional<ClaudeSession> clicked = m_store.session(*m_selected))
            return clicked;
    }
    // The request the notch's Review leads to comes first: a session put off with "Later"
    // does not take the detail from the one the notch shows.
    if (std::optional<ClaudeSession> alerting = m_store.alerting())
        return alerting;
    // Reached when all asking sessions have been set aside.
    if (std::optional<ClaudeSession> asking = m_store.asking())
        return asking;
    if (!m_store.sessions().isEmpty())
        return m_store.sessions().first();
    return std::nullopt;
}

QList<SetupList::Entry> ClaudePane::setups() const
{
    QList<SetupList::Entry> entries;
    // Walking the catalogue fixes the order of the entries; an agent without a setup state in the
    // store is left out.
    for (Agent agent : Agents::all()) {
        if (const std::optional<AgentSetup> setup = m_store.setup(agent))
            entries.append({agent, *setup});
    }
    return entries;
}

QList<SetupList::Entry> ClaudePane::needingSetup() const
{
    QList<SetupList::Entry> entries = setups();
    entries.removeIf([](const SetupList::Entry& entry) { return entry.setup == AgentSetup::ready; });
    return entries;
}

bool ClaudePane::showingSetup() const
{
    return m_popover && m_popover->isVisible();
}

void ClaudePane::select(const QString& sessionId)
{
    m_selected = sessionId;
    refresh();
}

void ClaudePane::toggleSetup()
{
    if (showingSetup()) {
        m_popover->close();
        return;
    }
    // Made at the first opening and then kept. The QPointer turns null if the popover is
    // destroyed, and the next click makes a new one.
    if (!m_popover)
        m_popover = new SetupPopover(m_badge, m_pasteboard, m_clock);
    // The list is filled before it is shown; while the popover exists, refresh() keeps it current.
    m_popover->list()->setAgents(needingSetup());
    m_popover->popUp();
}

void ClaudePane::refresh()
{
    const Face shown = face();
    m_connect->setVisible(shown == Face::connect);
    m_waiting->setVisible(shown == Face::waiting);
    m_sessions->setVisible(shown == Face::sessions);
    switch (shown) {
    case Face::connect: m_connect->refresh(); break;
    case Face::waiting: {
        QList<Agent> connected;
        // Goes through the catalogue so that the card names the agents in that order, whatever
        // order the store keeps them in.
        for (Agent agent : Agents::all()) {
            if (m_store.connectedAgents().contains(agent))
                connected.append(agent);
        }
        m_waiting->showAgents(connected);
        break;
    }
    case Face::sessions: m_sessions->showSession(current()); break;
    }

    const QList<SetupList::Entry> needing = needingSetup();
    // With no agent connected there is no badge, even if some agent still needs a step.
    const bool badge = !m_store.connectedAgents().isEmpty() && !needing.isEmpty();
    m_badge->setVisible(badge);
    // The faces are siblings that cover the whole pane, so the badge has to lie above them to be
    // seen and clicked.
    m_badge->raise();
    if (m_popover) {
        if (!badge)
            m_popover->close(); // the badge it points at is gone
        else
            m_popover->list()->setAgents(needing);
    }
}

void ClaudePane::watchAttention()
{
    const bool attention = m_store.needsAttention();
    if (attention == m_attention)
        return;
    // Stored before markDoneSeen(), because a change of unseenDone leads back here through
    // unseenDoneChanged; the nested call must compare with the new value.
    m_attention = attention;
    if (isVisible() && m_store.unseenDone())
        m_store.markDoneSeen();
}

void ClaudePane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Covers agents that finished while the pane was hidden; watchAttention() acknowledges just
    // while it is visible.
    if (m_store.unseenDone())
        m_store.markDoneSeen();
}

void ClaudePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the faces. The hidden ones are sized too, so a change of face needs no new
    // geometry.
    for (QWidget* face : {static_cast<QWidget*>(m_connect), static_cast<QWidget*>(m_waiting),
                          static_cast<QWidget*>(m_sessions)})
        face->setGeometry(rect());
    placeBadge();
}

void ClaudePane::placeBadge()
{
    // In the corner; a pane cannot reach into the panel's margin around it.
    m_badge->move(width() - m_badge->width(), 0);
}
