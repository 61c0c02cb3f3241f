/*
 * Passes a cover's address, the stored policy and the cancel flag to the network module; without
 * the module there is no cover.
 */
#include "home/ArtworkFetcher.h"

#include "platform/NetworkModule.h"

ArtworkFetcher::ArtworkFetcher(ArtworkFetchPolicy policy, const std::atomic<bool>* cancelled)
    : m_policy(std::move(policy)), m_cancelled(cancelled)
{}

std::optional<QByteArray> ArtworkFetcher::fetch(const QUrl& url) const
{
    const NetworkModule::Functions* network = NetworkModule::functions();
    if (!network)
        return std::nullopt;
    return network->fetch(url, m_policy, m_cancelled);
}
