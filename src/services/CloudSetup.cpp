#include "services/CloudSetup.h"

#include "services/LocalMessaging.h"

namespace CloudServices {

void InstallDefaults(const std::string& dataFolder, const Settings& settings) {
    (void)settings;
    Installed services;
    services.messaging = std::make_shared<LocalMessaging>(dataFolder);
    Install(std::move(services));
}

} // namespace CloudServices
