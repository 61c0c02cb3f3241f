#pragma once

#include <QStringList>

#include <chrono>
#include <functional>

class QHostAddress;

// Where a download from an address that another program handed over may go, and what it may
// cost (NetworkModule's careful GET). By default only https to public addresses.
struct FetchPolicy
{
    QStringList schemes{QStringLiteral("https")};
    std::function<bool(const QHostAddress&)> allows = isPublic;
    qint64 maxBytes = 10 * 1024 * 1024;
    std::chrono::milliseconds deadline{8000}; // for the whole download, redirects included
    int maxRedirects = 5;

    // Not loopback, link-local, private, shared (carrier NAT), multicast or unspecified.
    static bool isPublic(const QHostAddress& address);
};
