/*
 * Builds the default services over one data folder and installs them in a single step. All are
 * made before Install runs, so an exception on the way leaves the previous set in place.
 */
#include "services/CloudSetup.h"

#include "services/CrashReport.h"
#include "services/EventLog.h"
#include "services/LocalMessaging.h"
#include "services/RemoteConfig.h"

namespace CloudServices {

void InstallDefaults(const std::string& dataFolder, const Settings& settings) {
    Installed services;
    services.analytics = MakeEventLog(dataFolder);
    services.crashReporter = MakeCrashReporter(dataFolder);
    services.messaging = std::make_shared<LocalMessaging>(dataFolder);
    services.remoteConfig = MakeRemoteConfig(dataFolder, settings.remoteConfigAddress);
    Install(std::move(services));
}

} // namespace CloudServices
