#pragma once

#include "agents/ClaudeSession.h"
#include "agents/SetupList.h"
#include "agents/SetupPopover.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ClaudeStore;
class Clock;
class ConnectCard;
class Pasteboard;
class SessionView;
class SetupBadge;
class WaitingCard;

// The agents tab: a card that connects an agent while none is connected, a card that waits for
// the first session once one is, and the sessions with their detail as soon as any is known.
// A badge in the corner opens the list of agents that still need a step from the user. Looking
// at the tab acknowledges the agents that finished.
class ClaudePane : public QWidget
{
    Q_OBJECT

public:
    enum class Face
    {
        connect,
        waiting,
        sessions,
    };

    // The height the pane asks for: all the open panel gives a pane.
    static constexpr int kHeight = 216;

    ClaudePane(ClaudeStore& store, Clock& clock, Pasteboard* pasteboard, QWidget* parent = nullptr);
    ~ClaudePane() override;

    Face face() const;
    // The session the detail shows: the one clicked while it exists, else the request the notch
    // shows, else the first asking session, else the first session.
    std::optional<ClaudeSession> current() const;
    const std::optional<QString>& selected() const { return m_selected; }
    // The connected agents with how far each has got, in the catalogue's order.
    QList<SetupList::Entry> setups() const;
    // Those of them that still need a step.
    QList<SetupList::Entry> needingSetup() const;
    bool showingSetup() const;

    // Shows a session's detail, as a click on its row does.
    void select(const QString& sessionId);
    void toggleSetup();

    ConnectCard* connectCard() const { return m_connect; }
    WaitingCard* waitingCard() const { return m_waiting; }
    SessionView* sessionView() const { return m_sessions; }
    SetupBadge* badge() const { return m_badge; }
    SetupPopover* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void watchAttention();
    void placeBadge();

    ClaudeStore& m_store;
    Clock& m_clock;
    Pasteboard* m_pasteboard;
    std::optional<QString> m_selected;
    bool m_attention = false;
    ConnectCard* m_connect;
    WaitingCard* m_waiting;
    SessionView* m_sessions;
    SetupBadge* m_badge;
    QPointer<SetupPopover> m_popover;
};
