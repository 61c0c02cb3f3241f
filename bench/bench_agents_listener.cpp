// The loopback hook listener against a plain loopback echo on the same machine, in the same run:
// event posts per second with a few clients at once, and the round trip of one post (p50, p99),
// each printed beside the echo's and as a ratio. Both are driven by the same blocking client.
//
//   build-bench/bench/bench_agents_listener [posts per client] [clients] [round trips]
#include "agents/ClaudeListener.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const QString kToken = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0");

// What the hook script's curl sends for one event post.
std::string eventPost(quint16 port)
{
    const std::string body =
        R"({"session_id":"7d1c9a52-2f4e-4b8e-a0a1-3c5d7e9f1b2d","hook_event_name":"PreToolUse",)"
        R"("cwd":"/home/user/src/app","tool_name":"Bash","tool_input":{"command":"npm test"}})";
    return "POST /claude?agent=claude&app=4242&event= HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\nX-Kestrum-Token: " + kToken.toStdString() +
           "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n" + body;
}

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request on a fresh connection, read until the server closes it; the time it took, or
// a negative time on failure.
std::chrono::nanoseconds roundTrip(quint16 port, const std::string& request)
{
    const auto start = Clock::now();
    const int fd = connectTo(port);
    if (fd < 0)
        return std::chrono::nanoseconds(-1);
    bool ok = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    char buffer[4096];
    ssize_t got = 0, total = 0;
    while (ok && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        total += got;
    ::close(fd);
    if (!ok || got < 0 || total == 0)
        return std::chrono::nanoseconds(-1);
    return Clock::now() - start;
}

// The floor: a blocking server that reads the request and writes it back, one connection at a time.
class EchoServer
{
public:
    explicit EchoServer(std::size_t requestSize) : m_requestSize(requestSize)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 128);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~EchoServer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }

    quint16 port() const { return m_port; }

private:
    void serve()
    {
        std::vector<char> buffer(m_requestSize);
        while (!m_stop) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            std::size_t have = 0;
            ssize_t got = 0;
            while (have < m_requestSize &&
                   (got = ::recv(client, buffer.data() + have, m_requestSize - have, 0)) > 0)
                have += std::size_t(got);
            ::send(client, buffer.data(), have, MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::size_t m_requestSize;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Latency
{
    double p50 = 0;
    double p99 = 0;
};

Latency percentiles(std::vector<std::chrono::nanoseconds> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return std::chrono::duration<double, std::micro>(samples[std::size_t(q * double(samples.size() - 1))])
            .count();
    };
    return {at(0.50), at(0.99)};
}

// Posts per second with `clients` threads each making `perClient` posts.
double throughput(quint16 port, const std::string& request, int clients, int perClient,
                  std::atomic<int>& failures)
{
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            for (int i = 0; i < perClient; ++i) {
                if (roundTrip(port, request).count() < 0)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return double(clients) * perClient / std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int perClient = argc > 1 ? std::atoi(argv[1]) : 1500;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 4;
    const int trips = argc > 3 ? std::atoi(argv[3]) : 2000;

    ClaudeListener listener(kToken, {0, std::chrono::seconds(10), 64});
    std::atomic<long> delivered{0};
    listener.setOnEvent([&](const AgentPayload&, const std::optional<QString>&, Agent) { ++delivered; });
    if (!listener.start())
        return 1;
    const std::string request = eventPost(listener.port());
    EchoServer echo(request.size());

    std::atomic<int> failures{0};
    double listenerRate = 0, echoRate = 0;
    Latency listenerTrip, echoTrip;
    long sent = 0;
    // The clients run on their own threads; the main thread runs the event loop that receives
    // the listener's callbacks, as in the application.
    std::thread driver([&] {
        for (int i = 0; i < 200; ++i) { // warm-up
            roundTrip(listener.port(), request);
            roundTrip(echo.port(), request);
        }
        std::vector<std::chrono::nanoseconds> ours, plain;
        for (int block = 0; block < trips / 100; ++block) { // interleaved, so both see the same machine
            for (int i = 0; i < 100; ++i)
                ours.push_back(roundTrip(listener.port(), request));
            for (int i = 0; i < 100; ++i)
                plain.push_back(roundTrip(echo.port(), request));
        }
        failures += int(std::count_if(ours.begin(), ours.end(), [](auto t) { return t.count() < 0; }));
        failures += int(std::count_if(plain.begin(), plain.end(), [](auto t) { return t.count() < 0; }));
        listenerTrip = percentiles(ours);
        echoTrip = percentiles(plain);
        listenerRate = throughput(listener.port(), request, clients, perClient, failures);
        echoRate = throughput(echo.port(), request, clients, perClient, failures);
        sent = 200 + long(ours.size()) + long(clients) * perClient;
        QMetaObject::invokeMethod(&app, [&] {
            // Let the last callbacks arrive before stopping.
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
        });
    });
    app.exec();
    driver.join();

    std::printf("event posts per second (%d clients x %d posts, a connection each):\n", clients, perClient);
    std::printf("  listener %9.0f/s   echo %9.0f/s   listener/echo %.2f\n", listenerRate, echoRate,
                listenerRate / echoRate);
    std::printf("round trip of one event post (%d sequential, interleaved in blocks of 100):\n", trips);
    std::printf("  p50  listener %7.1f us   echo %7.1f us   listener/echo %.2f\n", listenerTrip.p50,
                echoTrip.p50, listenerTrip.p50 / echoTrip.p50);
    std::printf("  p99  listener %7.1f us   echo %7.1f us   listener/echo %.2f\n", listenerTrip.p99,
                echoTrip.p99, listenerTrip.p99 / echoTrip.p99);
    std::printf("events delivered on the main thread: %ld of %ld posted; failed requests: %d\n",
                long(delivered), sent, int(failures));
    return failures == 0 && delivered == sent ? 0 : 1;
}
