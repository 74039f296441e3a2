#pragma once
#include <functional>
#include <string_view>

// What the player record and the data manager need from subsystems built on top of them
// (toasts, analytics, ads, the UI's build number). Those subsystems fill
// these in when they start; until then the calls do nothing, or give the default shown.
struct DataServices {
    // UIToast.ShowError.
    static inline std::function<void(std::string_view message)> showErrorToast;
    // FirebaseManager.SetUser: the title as given, the value as text.
    static inline std::function<void(std::string_view title, std::string_view value)> setUser;
    // AdsManager.UpdateBannerArea.
    static inline std::function<void()> updateBannerArea;
    // UIManager.BundleVersion. Default: the UI manager's own default, so that the stamps match
    // the build number the boot compares them with (not the runtime's build number).
    static inline std::function<int()> bundleVersion;
    static constexpr int DefaultBundleVersion = 100000;

    static void ShowErrorToast(std::string_view message);
    static void SetUser(std::string_view title, std::string_view value);
    static void UpdateBannerArea();
    static int BundleVersion();
};
