#pragma once

#include "platform/FetchPolicy.h"

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <optional>

// Where a cover download may go and what it may cost. Cover addresses come from whatever
// program owns the player's bus name, so by default only https to public addresses.
using ArtworkFetchPolicy = FetchPolicy;

// Downloads one cover, blocking the calling thread (the now-playing worker) for at most the
// policy's deadline. Every hop is checked against the policy and connected to the address
// that was checked, so a name that resolves differently the second time gains nothing (the
// network module's careful GET).
class ArtworkFetcher
{
public:
    explicit ArtworkFetcher(ArtworkFetchPolicy policy = {}, const std::atomic<bool>* cancelled = nullptr);

    // The body of a 200 answer, after following redirects; none for anything else.
    std::optional<QByteArray> fetch(const QUrl& url) const;

private:
    ArtworkFetchPolicy m_policy;
    const std::atomic<bool>* m_cancelled;
};
