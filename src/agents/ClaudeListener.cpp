#include "agents/ClaudeListener.h"

#include "agents/ClaudeListenerWorker.h"

ClaudeListener::ClaudeListener(QString token, Options options, Clock& clock, QObject* parent)
    : QObject(parent), m_token(std::move(token)), m_options(options), m_clock(clock)
{
    m_thread.setObjectName(QStringLiteral("kestrum.claude"));
}

ClaudeListener::~ClaudeListener()
{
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
    if (m_started)
        return isListening();
    m_started = true;
    m_thread.start();
    m_worker = new ClaudeListenerWorker(this, m_token.toStdString(), m_options.maxConnections,
                                        m_options.proof.toStdString());
    m_worker->moveToThread(&m_thread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        m_worker, [this, &port] { port = m_worker->listen(m_options.port); }, Qt::BlockingQueuedConnection);
    if (port == 0) {
        qWarning("KESTRUM claude listener failed to start");
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
        m_worker = nullptr;
        m_thread.quit();
        m_thread.wait();
        return false;
    }
    m_port = port;
    return true;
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
