#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

// Where a cover download may go and what it may cost. Cover addresses come from whatever
// program owns the player's bus name, so by default only https to public addresses.
struct ArtworkFetchPolicy
{
    QStringList schemes{QStringLiteral("https")};
    std::function<bool(const QHostAddress&)> allows = isPublic;
    qint64 maxBytes = 10 * 1024 * 1024;
    std::chrono::milliseconds deadline{8000}; // for the whole download, redirects included
    int maxRedirects = 5;

    // Not loopback, link-local, private, shared (carrier NAT), multicast or unspecified.
    static bool isPublic(const QHostAddress& address);
};

// Downloads one cover, blocking the calling thread (the now-playing worker) for at most the
// policy's deadline. Every hop is checked against the policy and connected to the address
// that was checked, so a name that resolves differently the second time gains nothing.
class ArtworkFetcher
{
public:
    explicit ArtworkFetcher(ArtworkFetchPolicy policy = {}, const std::atomic<bool>* cancelled = nullptr);

    // The body of a 200 answer, after following redirects; none for anything else.
    std::optional<QByteArray> fetch(const QUrl& url) const;

private:
    struct Answer
    {
        int status = 0;
        QUrl location;
        QByteArray body;
    };
    std::optional<QHostAddress> address(const QString& host, const QDeadlineTimer& deadline) const;
    std::optional<Answer> get(const QUrl& url, const QHostAddress& address, const QDeadlineTimer& deadline) const;
    // Runs this thread's events until `done` is set; false at the deadline or when cancelled.
    bool wait(const bool& done, const QDeadlineTimer& deadline) const;

    ArtworkFetchPolicy m_policy;
    const std::atomic<bool>* m_cancelled;
};
