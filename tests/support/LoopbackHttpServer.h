#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QThread>

#include <functional>

// A small HTTP server on 127.0.0.1 for tests, on its own thread so that a test may block on
// a child process (curl, a script) while it answers. Records each request's raw bytes and
// answers with what `respond` returns for it.
class LoopbackHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray raw;

        QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int trickleBytesPerSecond = 0; // > 0 sends the body slowly
        int delayMs = 0;               // wait before answering
    };

    explicit LoopbackHttpServer(std::function<Response(const Request&)> respond = {});
    ~LoopbackHttpServer();

    // Listens on a free port (or `port`); returns false when it cannot. Any IPv4 loopback
    // address will do (127.0.0.2 stands for a second host).
    bool start(quint16 port = 0, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const { return m_port; }
    QByteArray url(const QByteArray& path = "/") const;

    QList<Request> requests() const;
    int requestCount() const;

private:
    class Worker;
    std::function<Response(const Request&)> m_respond;
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
    QHostAddress m_address;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
};
