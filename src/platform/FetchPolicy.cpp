/*
 * Counts an address as not public when the network module is unavailable.
 */
#include "platform/FetchPolicy.h"

#include "platform/NetworkModule.h"

bool FetchPolicy::isPublic(const QHostAddress& address)
{
    const NetworkModule::Functions* network = NetworkModule::functions();
    return network && network->isPublic(address);
}
