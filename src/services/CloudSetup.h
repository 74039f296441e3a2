#pragma once
#include <memory>
#include <string>

#include "services/CloudServices.h"

namespace CloudServices {

struct Settings {
    // The remote-configuration document's address; empty: no remote values.
    std::string remoteConfigAddress;
};

// Each service's own file makes it.
std::shared_ptr<Analytics> MakeEventLog(const std::string& dataFolder);
std::shared_ptr<RemoteConfig> MakeRemoteConfig(const std::string& dataFolder, const std::string& address);
std::shared_ptr<CrashReporter> MakeCrashReporter(const std::string& dataFolder);

// Installs the services of this build over `dataFolder`, once at start, before the engine runs.
void InstallDefaults(const std::string& dataFolder, const Settings& settings);

} // namespace CloudServices
