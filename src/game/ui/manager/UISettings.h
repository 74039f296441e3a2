#pragma once
#include <optional>
#include <string>

class UIManager;

// Per-build settings of the UI manager: store ids and hosts, the feedback addresses, the build
// number and the default share address. Read from the resource "data/ui_settings"; a missing
// file or field keeps the component's defaults.
struct UISettings {
    std::optional<int> bundleVersion;
    std::optional<std::string> appIdDROI, appIdIOS, androidStoreHost, iosStoreHost, email, emailCC, shareUrl;

    static UISettings Load();
    void ApplyTo(UIManager& manager) const;
};
