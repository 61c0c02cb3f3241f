#pragma once

#include "platform/FetchPolicy.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QUrl>

#include <atomic>
#include <optional>

// One download, blocking the calling thread for at most the policy's deadline. Every hop is
// checked against the policy and connected to the address that was checked, so a name that
// resolves differently the second time gains nothing.
class GuardedFetch
{
public:
    GuardedFetch(const FetchPolicy& policy, const std::atomic<bool>* cancelled)
        : m_policy(policy), m_cancelled(cancelled)
    {}

    // The body of a 200 answer, after following redirects; none for anything else.
    std::optional<QByteArray> fetch(const QUrl& url) const;

    // Not loopback, link-local, private, shared (carrier NAT), multicast or unspecified.
    static bool isPublic(const QHostAddress& address);

private:
    struct Answer
    {
        int status = 0;
        QUrl location;
        QByteArray body;
    };
    std::optional<QHostAddress> address(const QString& host, const QDeadlineTimer& deadline) const;
    std::optional<Answer> get(const QUrl& url, const QHostAddress& address,
                              const QDeadlineTimer& deadline) const;
    // Runs this thread's events until `done` is set; false at the deadline or when cancelled.
    bool wait(const bool& done, const QDeadlineTimer& deadline) const;

    const FetchPolicy& m_policy;
    const std::atomic<bool>* m_cancelled;
};
