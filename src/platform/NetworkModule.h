#pragma once

#include "platform/FetchPolicy.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

class QHostAddress;

// What Kestrum does with QtNetwork, in a module of its own that is opened the first time it is
// needed, on the thread that needs it: linked in, QtNetwork and the libraries it brings
// (Kerberos, libproxy) would be loaded before Kestrum's first line runs, a tenth of its start.
// Sockets and replies come out as the QIODevice they are, for reading and writing; what only
// the network classes do goes through the table.
namespace NetworkModule {

struct Functions
{
    // A server on 127.0.0.1, for the thread of `parent`.
    QObject* (*newLoopbackServer)(QObject* parent);
    // Opens `port` (0: any free one); the port taken, or 0.
    quint16 (*listen)(QObject* server, quint16 port);
    void (*onNewConnection)(QObject* server, QObject* context, std::function<void()> handler);
    QIODevice* (*nextPendingConnection)(QObject* server);

    // A connection from the server.
    qintptr (*descriptor)(QIODevice* socket);
    void (*flush)(QIODevice* socket);
    void (*abort)(QIODevice* socket);
    // Closes once what was written is out.
    void (*disconnectFromHost)(QIODevice* socket);
    // The connection ended or failed.
    void (*onGone)(QIODevice* socket, QObject* context, std::function<void()> handler);

    // A GET through an access manager: the reply, which the caller deletes; following only
    // redirects that stay as safe (https stays https).
    QObject* (*newAccessManager)(QObject* parent);
    QIODevice* (*get)(QObject* manager, const QUrl& url, int timeoutMs);
    void (*onFinished)(QIODevice* reply, QObject* context, std::function<void()> handler);
    bool (*failed)(QIODevice* reply);

    // The body of a 200 answer from `url`, every hop checked against `policy` and connected to
    // the address that was checked; none for anything else. Blocks the calling thread for at
    // most the policy's deadline.
    std::optional<QByteArray> (*fetch)(const QUrl& url, const FetchPolicy& policy,
                                       const std::atomic<bool>* cancelled);
    bool (*isPublic)(const QHostAddress& address);
};

// The module's functions, opened at the first call (from any thread); null when it cannot be
// opened, which is logged once: then the hook listener cannot start, update checks fail and
// covers stay blank.
const Functions* functions();

} // namespace NetworkModule
