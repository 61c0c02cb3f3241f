#pragma once

#include "agents/Agent.h"
#include "agents/AgentConnections.h"
#include "agents/AgentHooks.h"
#include "agents/AgentSetup.h"
#include "agents/ClaudeEvent.h"
#include "agents/ClaudeSession.h"
#include "agents/HeldRequests.h"
#include "agents/ReplyOnce.h"
#include "agents/Transcripts.h"
#include "core/Toast.h"
#include "platform/Clock.h"
#include "platform/Workspace.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ClaudeListener;
class QThreadPool;

struct ClaudeStoreOptions
{
    quint16 port = AgentHooks::listenerPort; // 0 takes any free one (tests)
    // How long a permission request waits for an answer from the notch: inside the hook
    // script's 70 seconds and the agent's own 75.
    std::chrono::milliseconds hold = std::chrono::seconds(60);
    std::function<void(const QString& name)> playSound; // none: Sounds::playSystem
    std::function<bool(const QUrl& url)> openUrl;       // none: the desktop's URL handlers
    QThreadPool* transcripts = nullptr;                 // where transcripts are read; none: the global pool
};

// The coding agents' sessions as their hook calls describe them, the feed of what happened,
// the alert sound, finish summaries, and the permission requests held for an answer from the
// notch. Owns the loopback listener and the agents' connections. Main thread only.
class ClaudeStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<ClaudeSession> sessions READ sessions NOTIFY sessionsChanged)
    Q_PROPERTY(QSet<QString> setAside READ setAside NOTIFY setAsideChanged)
    Q_PROPERTY(QList<ClaudeEvent> feed READ feed NOTIFY feedChanged)
    Q_PROPERTY(QSet<Agent> connectedAgents READ connectedAgents NOTIFY connectedAgentsChanged)
    Q_PROPERTY(QSet<Agent> heardFrom READ heardFrom NOTIFY heardFromChanged)
    Q_PROPERTY(std::optional<QString> connectError READ connectError NOTIFY connectErrorChanged)
    Q_PROPERTY(bool unseenDone READ unseenDone NOTIFY unseenDoneChanged)
    Q_PROPERTY(QSet<QString> answerable READ answerable NOTIFY answerableChanged)

public:
    using Options = ClaudeStoreOptions;
    using Ending = TranscriptEnding;

    static constexpr int feedLimit = 80;
    static constexpr int feedTextLimit = 200;
    // Claude's desktop app, whose sessions open at their own conversation.
    static const QString desktopApp;

    // Starts the listener (at the first turn of the event loop, on its own thread, so the start
    // does not wait for it) and the 30-second sweep; once the listener has its port, brings the
    // agents' hooks up to date.
    explicit ClaudeStore(Workspace& workspace, Clock& clock = Clock::system(), Options options = Options(),
                         QObject* parent = nullptr);
    // Lets every held request go with the empty reply, so no agent waits for an answer that
    // can no longer come.
    ~ClaudeStore() override;

    // Newest first by first appearance; a known session keeps its place.
    const QList<ClaudeSession>& sessions() const { return m_sessions; }
    // Asking sessions the user put off or that stayed silent.
    const QSet<QString>& setAside() const { return m_setAside; }
    // Newest first.
    const QList<ClaudeEvent>& feed() const { return m_feed; }
    const QSet<Agent>& connectedAgents() const { return connections().connectedAgents(); }
    const QSet<Agent>& heardFrom() const { return connections().heardFrom(); }
    const std::optional<QString>& connectError() const { return connections().connectError(); }
    bool unseenDone() const { return m_unseenDone; }
    // Sessions whose held request can be answered from the notch.
    const QSet<QString>& answerable() const { return m_answerable; }

    std::optional<ClaudeSession> session(const QString& id) const;
    // The first asking session.
    std::optional<ClaudeSession> asking() const;
    // The first asking session not set aside: the request the notch shows.
    std::optional<ClaudeSession> alerting() const;
    // The working session with the latest event.
    std::optional<ClaudeSession> working() const;
    bool needsAttention() const;

    // Shows a toast as coming from the agents tab.
    void setOnToast(std::function<void(const Toast&)> onToast) { m_onToast = std::move(onToast); }
    // Whether alerts are on for the agents tab: gates the alert sound and holding requests.
    void setAlertsOn(std::function<bool()> alertsOn) { m_alertsOn = std::move(alertsOn); }

    // The notch's "Later": the prompt stops showing this session. Only an asking one is put aside.
    void putAside(const QString& sessionId);
    // The agents tab has shown the finished sessions.
    void markDoneSeen() { setUnseenDone(false); }

    void connectAgent(Agent agent) { connections().connectAgent(agent); }
    void disconnectAgent(Agent agent) { connections().disconnectAgent(agent); }
    std::optional<AgentSetup> setup(Agent agent) const { return connections().setup(agent); }

    // The user's Allow (true) or Deny for the request with `requestId` that was shown for
    // `session`. Ignored without a held request of that id, and within half a second of holding.
    void answer(const ClaudeSession& session, const std::optional<QUuid>& requestId, bool allow);
    // Brings the session's host application forward.
    void showHost(const ClaudeSession& session);
    // "Show Terminal"; none when the session's host is not running.
    std::optional<QString> showTitle(const ClaudeSession& session) const;

    // What the listener hands over, with the `app` query item as it came: the hook's parent
    // process id, or an application id.
    void receiveEvent(const AgentPayload& payload, const std::optional<QString>& app, Agent agent);
    void receivePermission(const AgentPayload& payload, const std::optional<QString>& app, Agent agent,
                           std::shared_ptr<ReplyOnce> reply);

    // The listener's port; 0 when it could not start.
    quint16 port() const;

    // The decision body the hook script prints for the agent.
    static QByteArray decision(bool allow);

Q_SIGNALS:
    void sessionsChanged();
    void setAsideChanged();
    void feedChanged();
    void connectedAgentsChanged();
    void heardFromChanged();
    void connectErrorChanged();
    void unseenDoneChanged();
    void answerableChanged();

private:
    void handle(const AgentPayload& payload, const std::optional<QString>& app, Agent agent);
    void permission(const AgentPayload& payload, const std::optional<QString>& app, Agent agent,
                    const std::shared_ptr<ReplyOnce>& reply);
    void release(const QString& sessionId);
    void delivered(const QString& sessionId, const QUuid& answer, bool allow, bool ok);
    void activated(const RunningApp& app);

    // The stored session, or a new idle one.
    ClaudeSession sessionOrNew(const QString& id, const QString& cwd) const;
    void upsert(const ClaudeSession& session);
    void setSessions(QList<ClaudeSession> sessions);
    void setSetAside(const QSet<QString>& ids);
    void syncAnswerable();
    void setUnseenDone(bool on);
    void log(const QString& sessionId, ClaudeEvent::Kind kind, const QString& text);
    void tidy();
    void summarize(const AgentPayload& payload, const ClaudeSession& session);
    void finishSummary(const std::optional<Ending>& ending, const QString& sessionId, const QString& agent,
                       const QString& name);
    // The host application's id: a process id is resolved to the application it runs in.
    std::optional<QString> hostOf(const std::optional<QString>& app) const;
    bool alertsOn() const { return !m_alertsOn || m_alertsOn(); }

    Workspace& m_workspace;
    Clock& m_clock;
    Options m_options;
    QList<ClaudeSession> m_sessions;
    QSet<QString> m_setAside;
    QList<ClaudeEvent> m_feed;
    bool m_unseenDone = false;
    QSet<QString> m_answerable;
    std::function<void(const Toast&)> m_onToast;
    std::function<bool()> m_alertsOn;
    // Answers handed to the listener whose delivery is not known yet, by session; an event of
    // the session meanwhile makes it the newer news.
    std::map<QString, QUuid> m_delivering;
    std::map<quint64, std::unique_ptr<ClockTimer>> m_summaryDelays;
    quint64 m_nextDelay = 1;
    // Made once the listener has its port, or when first asked for.
    AgentConnections& connections() const;
    mutable AgentConnections* m_connections = nullptr;
    std::unique_ptr<HeldRequests> m_held;
    std::unique_ptr<ClaudeListener> m_listener;
    std::unique_ptr<ClockTimer> m_sweep;
};
