#pragma once
#include <memory>
#include <string>

#include "services/CloudServices.h"

namespace CloudServices {

struct Settings {
    // The remote-configuration document's address; empty: no remote values.
    std::string remoteConfigAddress;
};

// Installs the services of this build over `dataFolder`, once at start, after the engine has its
// asset folders and before it runs.
void InstallDefaults(const std::string& dataFolder, const Settings& settings);

} // namespace CloudServices
