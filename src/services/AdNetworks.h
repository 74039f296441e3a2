#pragma once
#include <string>

// The ad mediation networks behind the ads manager, by name ("IRON", "MAX", "ADMOD"). None is
// linked into this build yet: no network starts and no advertisement is ever ready to show.
namespace AdNetworks {
bool Supported(const std::string& network);
bool InterstitialReady(const std::string& network);
bool RewardedReady(const std::string& network);
} // namespace AdNetworks
