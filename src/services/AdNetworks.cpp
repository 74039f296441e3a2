/*
 * Answers no to every query, whatever network name is passed in.
 */
#include "services/AdNetworks.h"

namespace AdNetworks {

bool Supported(const std::string&) {
    return false;
}

bool InterstitialReady(const std::string&) {
    return false;
}

bool RewardedReady(const std::string&) {
    return false;
}

} // namespace AdNetworks
