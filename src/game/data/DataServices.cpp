/*
 * Forwards each call to its hook only when one is set, since calling an empty std::function
 * throws; BundleVersion falls back to a constant.
 */
#include "game/data/DataServices.h"

void DataServices::ShowErrorToast(std::string_view message) {
    if (showErrorToast) showErrorToast(message);
}

void DataServices::SetUser(std::string_view title, std::string_view value) {
    if (setUser) setUser(title, value);
}

void DataServices::UpdateBannerArea() {
    if (updateBannerArea) updateBannerArea();
}

int DataServices::BundleVersion() {
    return bundleVersion ? bundleVersion() : DefaultBundleVersion;
}
