#include "agents/ClaudeListener.h"

#include "agents/ClaudeListenerWorker.h"

ClaudeListener::ClaudeListener(QString token, Options options, Clock& clock, QObject* parent)
    : QObject(parent), m_token(std::move(token)), m_options(options), m_clock(clock)
{
    m_thread.setObjectName(QStringLiteral("kestrum.claude"));
}

ClaudeListener::~ClaudeListener()
{
    settle();
    m_sweep.reset();
    if (m_worker) {
        // Closes every connection on the thread that owns them; a held request's client sees
        // its connection end.
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
        m_worker = nullptr;
    }
    m_thread.quit();
    m_thread.wait();
}

bool ClaudeListener::start()
{
    begin();
    return isListening();
}

void ClaudeListener::begin()
{
    if (m_started)
        return;
    m_started = true;
    m_thread.start();
    m_worker = new ClaudeListenerWorker(this, m_token.toStdString(), m_options.maxConnections,
                                        m_options.proof.toStdString());
    m_worker->moveToThread(&m_thread);
    auto opened = std::make_shared<std::promise<quint16>>();
    m_opening = opened->get_future();
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker = m_worker, opened, port = m_options.port] {
            const quint16 listening = worker->listen(port);
            // Back on the listener's own thread, where settle() waits for the value if need
            // be. Posted first: once the value is set, the listener may be destroyed, and its
            // destruction drops what was posted to it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    settle();
                    Q_EMIT settled();
                },
                Qt::QueuedConnection);
            opened->set_value(listening);
        },
        Qt::QueuedConnection);
}

bool ClaudeListener::isListening() const
{
    opened();
    return m_port != 0;
}

quint16 ClaudeListener::port() const
{
    opened();
    return m_port;
}

void ClaudeListener::opened() const
{
    // Asked before begin(): the port is opened now, as start() would.
    const_cast<ClaudeListener*>(this)->begin();
    settle();
}

void ClaudeListener::settle() const
{
    if (!m_opening.valid())
        return;
    const quint16 port = m_opening.get(); // leaves the future empty: settled once
    if (port != 0) {
        m_port = port;
        return;
    }
    qWarning("KESTRUM claude listener failed to start");
    auto* self = const_cast<ClaudeListener*>(this);
    QMetaObject::invokeMethod(
        self->m_worker, [worker = self->m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
    self->m_worker = nullptr;
    self->m_thread.quit();
    self->m_thread.wait();
}

void ClaudeListener::deliverEvent(const AgentPayload& payload, const std::optional<QString>& app, Agent agent)
{
    if (m_onEvent)
        m_onEvent(payload, app, agent);
}

void ClaudeListener::deliverPermission(const AgentPayload& payload, const std::optional<QString>& app,
                                       Agent agent, const std::shared_ptr<ReplyOnce>& reply)
{
    if (m_onPermission)
        m_onPermission(payload, app, agent, reply);
    else
        reply->fire();
}

void ClaudeListener::connectionsChanged(int open, int reading)
{
    m_open = open;
    if (reading == 0) {
        m_sweep.reset();
    } else if (!m_sweep && m_worker) {
        const auto interval = std::max(std::chrono::milliseconds(1),
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           m_options.readDeadline / ClaudeListenerWorker::deadlineTicks));
        m_sweep = m_clock.every(interval, [worker = m_worker] {
            QMetaObject::invokeMethod(
                worker, [worker] { worker->tick(); }, Qt::QueuedConnection);
        });
    }
}
