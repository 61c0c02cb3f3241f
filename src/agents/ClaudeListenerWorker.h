#pragma once

#include "agents/HookRequest.h"
#include "agents/ReplyOnce.h"

#include <QObject>

#include <map>
#include <memory>
#include <mutex>

class ClaudeListener;
class QIODevice;
namespace NetworkModule {
struct Functions;
}

// The network side of ClaudeListener, living on its thread: the server socket and every
// connection from its first byte to its close.
class ClaudeListenerWorker : public QObject
{
    Q_OBJECT

public:
    // Ticks of the read deadline: a connection still reading after this many is closed.
    static constexpr quint64 deadlineTicks = 10;

    ClaudeListenerWorker(ClaudeListener* listener, std::string token, int maxConnections,
                         std::string proof = {});
    ~ClaudeListenerWorker() override;

    // On the worker's thread: opens 127.0.0.1 on `port`; the bound port, or 0 on failure (also
    // when the network module cannot be opened).
    quint16 listen(quint16 port);
    // One tenth of the read deadline has passed.
    void tick();

private:
    // Lets reply handles reach the worker from any thread for as long as it exists.
    struct Gate
    {
        std::mutex mutex;
        ClaudeListenerWorker* worker = nullptr;
    };

    enum class Phase
    {
        reading,  // the request is not complete yet
        held,     // a permission request waiting for its ReplyOnce
        replying, // the reply is written; closing
    };

    struct Connection
    {
        QIODevice* socket = nullptr; // a TCP socket of the network module
        HookRequestReader reader;
        quint64 arrivalTick = 0;
        Phase phase = Phase::reading;
        std::weak_ptr<ReplyOnce> reply = {};
        qint64 replySize = 0;
        qint64 written = 0;
        ReplyOnce::Delivered delivered = {};
    };

    void admit(QIODevice* socket);
    void readable(quint64 id);
    void gone(quint64 id);
    void handle(quint64 id, Connection& connection);
    void reject(quint64 id);
    // `proved` adds the proof: every reply but a refusal.
    void respond(quint64 id, const std::optional<QByteArray>& body, ReplyOnce::Delivered delivered,
                 bool proved = true);
    void drop(quint64 id); // closes without a reply
    void reportCounts();
    void reportDelivered(ReplyOnce::Delivered delivered, bool ok);

    ClaudeListener* m_listener;
    std::string m_token;
    int m_maxConnections;
    std::string m_proof;
    const NetworkModule::Functions* m_network = nullptr;
    QObject* m_server = nullptr;
    std::map<quint64, Connection> m_connections; // by arrival, oldest first
    quint64 m_nextId = 1;
    quint64 m_tick = 0;
    std::shared_ptr<Gate> m_gate;
};
