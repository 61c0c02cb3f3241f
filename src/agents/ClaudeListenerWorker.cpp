/*
 * Takes hook connections through reading, held and replying on one thread. readable() feeds the
 * parser, handle() sorts a complete request, respond() writes the answer, and gone() or drop()
 * removes the entry. Connections are looked up by ids that are not reused, so a late call for a
 * closed one finds nothing. Results travel to the listener as queued calls, so its callbacks do
 * not run here. listen() must come first, as it sets the network functions the rest relies on.
 */
#include "agents/ClaudeListenerWorker.h"

#include "agents/ClaudeListener.h"
#include "agents/HookReply.h"
#include "agents/HostChain.h"

#include "platform/NetworkModule.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

#include <sys/socket.h>

namespace {

QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Whether the client has closed its side: all it sent has been read, so a zero-length peek is
// its end of stream. Catches a client that left a moment before the answer.
bool peerClosed(const NetworkModule::Functions& network, QIODevice* socket)
{
    char byte;
    // With nothing pending the call gives -1 instead of blocking, and that counts as still open;
    // peeking leaves a waiting byte in place.
    return ::recv(int(network.descriptor(socket)), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

} // namespace

// A limit below 1 is raised to 1, since with 0 admit() would turn away every newcomer.
ClaudeListenerWorker::ClaudeListenerWorker(ClaudeListener* listener, std::string token, int maxConnections,
                                           std::string proof)
    : m_listener(listener), m_token(std::move(token)), m_maxConnections(std::max(1, maxConnections)),
      m_proof(std::move(proof)), m_gate(std::make_shared<Gate>())
{
    m_gate->worker = this;
}

// The gate is cleared first, under its mutex, so a reply fired from another thread during the
// teardown no longer posts to this object. If listen() failed, m_network is null, but then there
// are no connections to close either.
ClaudeListenerWorker::~ClaudeListenerWorker()
{
    {
        std::lock_guard lock(m_gate->mutex);
        m_gate->worker = nullptr;
    }
    for (auto& [id, connection] : m_connections) {
        // Cut off before the abort, whose signals could otherwise run gone() and erase the entry
        // this loop stands on.
        connection.socket->disconnect(this);
        // A reply already written still reaches its client: the system sends what it was
        // handed before the close.
        if (connection.phase == Phase::replying)
            m_network->flush(connection.socket);
        m_network->abort(connection.socket);
        delete connection.socket;
    }
}

quint16 ClaudeListenerWorker::listen(quint16 port)
{
    // Opened here, on this thread, while the rest of Kestrum starts.
    m_network = NetworkModule::functions();
    if (!m_network)
        return 0;
    m_server = m_network->newLoopbackServer(this);
    m_network->onNewConnection(m_server, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QIODevice* socket = m_network->nextPendingConnection(m_server))
            admit(socket);
    });
    return m_network->listen(m_server, port);
}

void ClaudeListenerWorker::admit(QIODevice* socket)
{
    if (int(m_connections.size()) >= m_maxConnections) {
        // Ids grow and the map is sorted by them, so the first match is the oldest. With a limit
        // of 3 and 1 held, 2 reading, 3 reading, the newcomer displaces 2.
        auto oldest = std::find_if(m_connections.begin(), m_connections.end(),
                                   [](const auto& entry) { return entry.second.phase == Phase::reading; });
        if (oldest == m_connections.end()) {
            m_network->abort(socket); // every place holds a request that waits for its answer
            socket->deleteLater();
            return;
        }
        drop(oldest->first);
    }
    socket->setParent(this);
    const quint64 id = m_nextId++;
    m_connections.emplace(id, Connection{socket, HookRequestReader(m_token), m_tick});
    connect(socket, &QIODevice::readyRead, this, [this, id] { readable(id); });
    m_network->onGone(socket, this, [this, id] { gone(id); });
    // The lambdas capture the id, not a reference to the entry, which may be erased before they
    // run.
    connect(socket, &QIODevice::bytesWritten, this, [this, id](qint64 count) {
        if (auto found = m_connections.find(id); found != m_connections.end())
            found->second.written += count;
    });
    reportCounts();
    // Bytes that came in before readyRead was connected may raise no further signal.
    if (socket->bytesAvailable() > 0)
        readable(id);
}

void ClaudeListenerWorker::readable(quint64 id)
{
    auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    Connection& connection = found->second;
    if (connection.phase != Phase::reading) {
        // Nothing more is read as a request, but reading on is how a close is noticed.
        connection.socket->readAll();
        return;
    }
    while (connection.socket->bytesAvailable() > 0) {
        const QByteArray chunk = connection.socket->read(qint64(HookRequestReader::maxChunk));
        switch (connection.reader.append(std::string_view(chunk.constData(), size_t(chunk.size())))) {
        case HookRequestReader::State::reading:
            break;
        case HookRequestReader::State::complete:
            handle(id, connection);
            return;
        case HookRequestReader::State::overflow:
            // This erases the entry that `connection` refers to, so the loop must not go round
            // again.
            drop(id);
            return;
        }
    }
}

void ClaudeListenerWorker::handle(quint64 id, Connection& connection)
{
    const HookRequest& request = *connection.reader.request();
    // The agent's name is looked up only for a trusted request; a missing token and an unknown
    // agent end in the same refusal.
    const std::optional<Agent> agent =
        request.trusted ? Agents::fromRaw(QString::fromStdString(request.agent)) : std::nullopt;
    if (!agent) {
        reject(id);
        return;
    }
    // With exceptions turned off, malformed JSON yields a value that is not an object, so the
    // check below covers it along with arrays and plain values.
    AgentPayload payload = AgentPayload::parse(request.body, nullptr, false);
    if (!payload.is_object()) {
        reject(id);
        return;
    }
    // A name in the body wins; the one from the request only fills a gap.
    if (!payload.contains("hook_event_name") && request.event)
        payload["hook_event_name"] = *request.event;
    std::optional<QString> app;
    if (request.app)
        app = HostChain::capture(QString::fromStdString(*request.app));

    if (!request.permission) {
        respond(id, std::nullopt, {});
        QMetaObject::invokeMethod(
            m_listener,
            [listener = m_listener, payload = std::move(payload), app, agent = *agent] {
                listener->deliverEvent(payload, app, agent);
            },
            Qt::QueuedConnection);
        return;
    }

    // Set before the request is handed over: from here tick() and admit() no longer pick this
    // connection for closing, and respond() checks that its client is still there.
    connection.phase = Phase::held;
    auto reply = std::make_shared<ReplyOnce>(
        [gate = m_gate, id](std::optional<QByteArray> body, ReplyOnce::Delivered delivered) {
            // Held while posting, so the destructor cannot clear the pointer and go on between the
            // check and the call.
            std::lock_guard lock(gate->mutex);
            if (gate->worker) {
                QMetaObject::invokeMethod(
                    gate->worker,
                    [worker = gate->worker, id, body = std::move(body), delivered = std::move(delivered)] {
                        worker->respond(id, body, delivered);
                    },
                    Qt::QueuedConnection);
            } else if (delivered) {
                // The listener is gone; say so later, outside the reply's lock.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [delivered] { delivered(false); }, Qt::QueuedConnection);
            }
        });
    // Kept as a weak pointer: the handle lives as long as the queued call or its receiver holds
    // it, and gone() copes with one that has expired.
    connection.reply = reply;
    reportCounts();
    QMetaObject::invokeMethod(
        m_listener,
        [listener = m_listener, payload = std::move(payload), app, agent = *agent, reply] {
            listener->deliverPermission(payload, app, agent, reply);
        },
        Qt::QueuedConnection);
}

void ClaudeListenerWorker::reject(quint64 id)
{
    qInfo("KESTRUM claude: rejected request");
    respond(id, std::nullopt, {}, false); // a refusal proves nothing to whoever sent it
}

void ClaudeListenerWorker::respond(quint64 id, const std::optional<QByteArray>& body,
                                   ReplyOnce::Delivered delivered, bool proved)
{
    auto found = m_connections.find(id);
    // A second answer to the same connection ends here too, and its sender is told that it was not
    // delivered.
    if (found == m_connections.end() || found->second.phase == Phase::replying) {
        reportDelivered(std::move(delivered), false); // the client has gone
        return;
    }
    Connection& connection = found->second;
    if (connection.phase == Phase::held && peerClosed(*m_network, connection.socket)) {
        reportDelivered(std::move(delivered), false);
        gone(id);
        return;
    }
    const std::string_view proof = proved ? std::string_view(m_proof) : std::string_view();
    const QByteArray reply =
        body ? bytes(HookReply::decision(std::string_view(body->constData(), size_t(body->size())), proof))
             : bytes(HookReply::noContent(proof));
    // The phase, size and callback are stored before the write, because gone() judges the delivery
    // by them and could be reached while the socket is closing. For the same reason `connection`
    // is not used after the disconnect.
    connection.phase = Phase::replying;
    connection.replySize = reply.size();
    connection.delivered = std::move(delivered);
    reportCounts();
    connection.socket->write(reply);
    m_network->disconnectFromHost(connection.socket); // after the bytes are out
}

void ClaudeListenerWorker::gone(quint64 id)
{
    auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    // Moved out so that its fields outlive the erase. The socket is deleted later because this may
    // be running inside one of its own signals.
    Connection connection = std::move(found->second);
    m_connections.erase(found);
    connection.socket->disconnect(this);
    connection.socket->deleteLater();
    if (connection.phase == Phase::held) {
        if (std::shared_ptr<ReplyOnce> reply = connection.reply.lock()) {
            // Marked at once on this thread, while the report waits its turn on the listener's
            // thread.
            reply->markClientGone();
            QMetaObject::invokeMethod(
                m_listener, [reply] { reply->reportClientGone(); }, Qt::QueuedConnection);
        }
    } else if (connection.phase == Phase::replying) {
        // Counts bytes handed to the system, not bytes the client has read: of a 120-byte reply,
        // 120 written is delivered and 80 is not.
        reportDelivered(std::move(connection.delivered), connection.written >= connection.replySize);
    }
    reportCounts();
}

// Reached only for connections still reading, which have no reply handle and no delivery callback,
// so there is nobody to tell.
void ClaudeListenerWorker::drop(quint64 id)
{
    auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    QIODevice* socket = found->second.socket;
    m_connections.erase(found);
    socket->disconnect(this);
    m_network->abort(socket);
    socket->deleteLater();
    reportCounts();
}

void ClaudeListenerWorker::tick()
{
    ++m_tick;
    std::vector<quint64> late;
    for (const auto& [id, connection] : m_connections) {
        // The first tick may follow an arrival at once, so more than ten must pass: with an
        // arrival at tick 5, tick 15 spares the connection and tick 16 closes it.
        if (connection.phase == Phase::reading && m_tick - connection.arrivalTick > deadlineTicks)
            late.push_back(id);
    }
    // Dropped in a second pass, because drop() erases from the map the first loop walks.
    for (const quint64 id : late)
        drop(id);
}

// Must follow a change in the number of connections or in how many are reading: the listener
// starts and stops the deadline timer by the second count.
void ClaudeListenerWorker::reportCounts()
{
    const int open = int(m_connections.size());
    const int reading = int(std::count_if(m_connections.begin(), m_connections.end(), [](const auto& entry) {
        return entry.second.phase == Phase::reading;
    }));
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener, open, reading] { listener->connectionsChanged(open, reading); },
        Qt::QueuedConnection);
}

void ClaudeListenerWorker::reportDelivered(ReplyOnce::Delivered delivered, bool ok)
{
    if (!delivered)
        return;
    // Posted even when the outcome is already known, so the callback runs on the listener's thread
    // and not inside respond() or gone().
    QMetaObject::invokeMethod(
        m_listener, [delivered = std::move(delivered), ok] { delivered(ok); }, Qt::QueuedConnection);
}
