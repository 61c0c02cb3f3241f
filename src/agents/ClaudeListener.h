#pragma once

#include "agents/Agent.h"
#include "agents/ReplyOnce.h"
#include "platform/Clock.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class ClaudeListenerWorker;

struct ClaudeListenerOptions
{
    quint16 port = 47821; // the hook script's port; 0 takes any free one (tests)
    // A connection that has not sent a complete request by then is closed without a reply, so a
    // client that never finishes cannot keep its socket and buffer. Hook calls send theirs at once.
    std::chrono::milliseconds readDeadline = std::chrono::seconds(10);
    // At most this many connections at a time. When full, a newcomer takes the place of the
    // oldest connection still reading; one that waits for its answer is never dropped.
    int maxConnections = 64;
    // Sent back (X-Kestrum-Proof) with every reply to a request that carried the token; the hook
    // script trusts no decision without it. Empty sends none.
    QString proof;
};

// The loopback HTTP port the agents' hook script posts to. Accepting, reading, parsing, the
// trust decision and every reply run on its own thread ("kestrum.claude"); trusted hook calls
// reach the callbacks on the thread that owns the listener (the main thread). Event posts are
// answered at once with 204; a permission request keeps its connection until its ReplyOnce is
// used.
class ClaudeListener : public QObject
{
    Q_OBJECT

public:
    using Options = ClaudeListenerOptions;

    using EventCallback =
        std::function<void(const AgentPayload& payload, const std::optional<QString>& app, Agent agent)>;
    using PermissionCallback =
        std::function<void(const AgentPayload& payload, const std::optional<QString>& app, Agent agent,
                           std::shared_ptr<ReplyOnce> reply)>;

    // `token` is the hook token every request must carry; `clock` drives the read deadline.
    explicit ClaudeListener(QString token, Options options = Options(), Clock& clock = Clock::system(),
                            QObject* parent = nullptr);
    ~ClaudeListener() override;

    void setOnEvent(EventCallback callback) { m_onEvent = std::move(callback); }
    // Without one, permission requests are answered at once with 204.
    void setOnPermission(PermissionCallback callback) { m_onPermission = std::move(callback); }

    // Opens 127.0.0.1 on the port. On failure logs "KESTRUM claude listener failed to start" and
    // answers false; there is no retry.
    bool start();
    // The same, without waiting: the port is opened on the listener's thread while this one
    // goes on, and settled() follows once it is open (or could not be). Asking for the port
    // before then waits for it; asking before begin() opens it at once.
    void begin();
    bool isListening() const;
    quint16 port() const;
    // Connections open right now, as the listener's thread last reported them.
    int openConnections() const { return m_open; }

Q_SIGNALS:
    // begin() is done: the listener listens, or could not.
    void settled();

private:
    friend class ClaudeListenerWorker;

    // Takes in the result of begin() once it is there, waiting for it if need be.
    void settle() const;
    // Begins if need be, then settles.
    void opened() const;

    // Called on this object's thread by the worker.
    void deliverEvent(const AgentPayload& payload, const std::optional<QString>& app, Agent agent);
    void deliverPermission(const AgentPayload& payload, const std::optional<QString>& app, Agent agent,
                           const std::shared_ptr<ReplyOnce>& reply);
    void connectionsChanged(int open, int reading);

    QString m_token;
    Options m_options;
    Clock& m_clock;
    EventCallback m_onEvent;
    PermissionCallback m_onPermission;
    QThread m_thread;
    ClaudeListenerWorker* m_worker = nullptr;
    std::unique_ptr<ClockTimer> m_sweep; // runs while some connection is still reading
    mutable quint16 m_port = 0;
    mutable std::future<quint16> m_opening; // begin()'s port, until it is settled
    int m_open = 0;
    bool m_started = false;
};
