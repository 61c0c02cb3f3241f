// The network module: QtNetwork behind NetworkModule's table, opened by Kestrum when first
// needed. Only kestrum_network_functions() is visible outside.
#include "GuardedFetch.h"
#include "platform/NetworkModule.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// The cast is unchecked: `object` must come from newLoopbackServer.
QTcpServer* server(QObject* object)
{
    return static_cast<QTcpServer*>(object);
}

// Unchecked as well: only a device from nextPendingConnection belongs here, not a reply from
// `get`.
QTcpSocket* socket(QIODevice* device)
{
    return static_cast<QTcpSocket*>(device);
}

// Callers handle servers, sockets, managers and replies as plain QObject and QIODevice pointers,
// so each must go back only to the entries meant for its kind.
const NetworkModule::Functions kFunctions{
    .newLoopbackServer = [](QObject* parent) -> QObject* { return new QTcpServer(parent); },
    // Qt sets SO_REUSEADDR on Unix, so a restart does not wait for old connections to time out.
    .listen = [](QObject* object, quint16 port) -> quint16 {
        // Returns the port really bound, which matters when `port` is 0 and the system picks a
        // free one. A result of 0 means that listening failed.
        return server(object)->listen(QHostAddress::LocalHost, port) ? server(object)->serverPort() : 0;
    },
    .onNewConnection =
        [](QObject* object, QObject* context, std::function<void()> handler) {
            // The connection ends with `context`, so the handler is not called after that object
            // is gone.
            QObject::connect(server(object), &QTcpServer::newConnection, context, std::move(handler));
        },
    .nextPendingConnection = [](QObject* object) -> QIODevice* {
        // Null when no connection is waiting.
        return server(object)->nextPendingConnection();
    },
    .descriptor = [](QIODevice* device) { return socket(device)->socketDescriptor(); },
    .flush = [](QIODevice* device) { socket(device)->flush(); },
    .abort = [](QIODevice* device) { socket(device)->abort(); },
    .disconnectFromHost = [](QIODevice* device) { socket(device)->disconnectFromHost(); },
    .onGone =
        [](QIODevice* device, QObject* context, std::function<void()> handler) {
            // The handler is copied, not moved, because two signals share it. A peer that closes
            // can raise both an error and a disconnect, so the handler must bear being called
            // twice.
            QObject::connect(socket(device), &QTcpSocket::disconnected, context, handler);
            QObject::connect(socket(device), &QTcpSocket::errorOccurred, context, handler);
        },
    .newAccessManager = [](QObject* parent) -> QObject* { return new QNetworkAccessManager(parent); },
    .get = [](QObject* manager, const QUrl& url, int timeoutMs) -> QIODevice* {
        QNetworkRequest request(url);
        // Limits the time without any bytes moving, not the whole transfer.
        request.setTransferTimeout(timeoutMs);
        // Here Qt follows redirects itself, except from https down to http. The per-hop address
        // checks belong to `fetch` alone.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        return static_cast<QNetworkAccessManager*>(manager)->get(request);
    },
    .onFinished =
        [](QIODevice* reply, QObject* context, std::function<void()> handler) {
            QObject::connect(static_cast<QNetworkReply*>(reply), &QNetworkReply::finished, context,
                             std::move(handler));
        },
    .failed =
        [](QIODevice* reply) {
            // Also true for HTTP error statuses such as 404. Meaningful once the reply has
            // finished; before that, no error may just mean not yet.
            return static_cast<QNetworkReply*>(reply)->error() != QNetworkReply::NoError;
        },
    .fetch = [](const QUrl& url, const FetchPolicy& policy,
                const std::atomic<bool>* cancelled) { return GuardedFetch(policy, cancelled).fetch(url); },
    .isPublic = &GuardedFetch::isPublic,
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by this exact name.
extern "C" __attribute__((visibility("default"))) const NetworkModule::Functions* kestrum_network_functions()
{
    // The table is static, so the pointer holds as long as the module stays loaded.
    return &kFunctions;
}
