/*
 * Serves HTTP on a worker thread, so a test can block its own thread while a client is answered.
 * The Worker collects bytes per socket until a request is whole, records it under the mutex, asks
 * the respond callback for a Response and writes that, at once, delayed or trickled. The owner's
 * start() and destructor reach the Worker through blocking queued calls, so listening and deletion
 * both happen on the worker thread and are finished when the call returns.
 */
#include "LoopbackHttpServer.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

class LoopbackHttpServer::Worker : public QObject
{
public:
    // The server is a child, so that it moves to the worker's thread with it.
    explicit Worker(LoopbackHttpServer* owner) : m_owner(owner) { m_server.setParent(this); }

    quint16 listen(quint16 port, const QHostAddress& address)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                watch(socket);
        });
        return m_server.listen(address, port) ? m_server.serverPort() : 0;
    }

private:
    void watch(QTcpSocket* socket)
    {
        // Holds what this socket has sent so far, since a request can arrive in pieces; freed when
        // the socket disconnects.
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            // Splitting at the line feed leaves a carriage return on each line, which trimmed()
            // removes.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                if (line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                    length = line.mid(colon + 1).trimmed().toLongLong();
            }
            // With the blank line at offset 100 and a content length of 20, the request is whole
            // at 124 bytes. Until then nothing is recorded, and the next readyRead parses the
            // headers again.
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            request.raw = buffer->left(end + 4 + length);
            buffer->remove(0, end + 4 + length);
            {
                QMutexLocker lock(&m_owner->m_mutex);
                // Recorded before the response is made, so a client that has its answer finds the
                // request already listed.
                m_owner->m_requests.append(request);
            }
            // The callback runs on the worker thread, so state it shares with the test needs its
            // own guarding. Without a callback the answer is an empty 204.
            const Response response = m_owner->m_respond ? m_owner->m_respond(request) : Response{204, {}, {}, 0, 0};
            // Waiting by timer leaves the thread free for other sockets, and with the socket as
            // context the answer is dropped if the socket is deleted first.
            QTimer::singleShot(response.delayMs, socket, [socket, response] { answer(socket, response); });
        });
    }

    static void answer(QTcpSocket* socket, const Response& response)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n";
        for (const auto& [key, value] : response.headers)
            head += key + ": " + value + "\r\n";
        // The full length is announced even for a trickled body, so a client can tell that one cut
        // short is incomplete.
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        if (response.trickleBytesPerSecond <= 0) {
            socket->write(response.body);
            socket->disconnectFromHost();
            return;
        }
        // One byte at a time, so a client's deadline can cut it short.
        auto* timer = new QTimer(socket);
        auto offset = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, offset, body = response.body] {
            if (*offset >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*offset)++, 1));
        });
        // The interval is in whole milliseconds and at least 1: 50 bytes per second gives 20 ms,
        // while rates above 1000 all give 1 ms.
        timer->start(std::max(1, 1000 / response.trickleBytesPerSecond));
    }

    LoopbackHttpServer* m_owner;
    QTcpServer m_server{this}; // a child, so that it moves to the worker thread with its owner
};

LoopbackHttpServer::LoopbackHttpServer(std::function<Response(const Request&)> respond) : m_respond(std::move(respond))
{
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (m_worker) {
        // The worker's sockets and timers belong to its thread and must be deleted there, while
        // its event loop still runs; only then may the thread quit.
        QMetaObject::invokeMethod(m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

bool LoopbackHttpServer::start(quint16 port, const QHostAddress& address)
{
    m_address = address;
    m_thread.start();
    m_worker = new Worker(this);
    m_worker->moveToThread(&m_thread);
    // Needs the thread already started, or the blocking call would never return. A port of 0 lets
    // the system choose, and m_port then holds the real one; it stays 0 when listening fails.
    QMetaObject::invokeMethod(m_worker, [this, port, address] { m_port = m_worker->listen(port, address); }, Qt::BlockingQueuedConnection);
    return m_port != 0;
}

QByteArray LoopbackHttpServer::url(const QByteArray& path) const
{
    return "http://" + m_address.toString().toLatin1() + ':' + QByteArray::number(m_port) + path;
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LoopbackHttpServer::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_requests.size());
}
