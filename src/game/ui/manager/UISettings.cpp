/*
 * Loads the UI manager's per-build settings in two steps. Load reads the JSON resource into
 * optionals, checking each key by itself, so one bad entry does not spoil the others. ApplyTo then
 * copies just the filled optionals onto a UIManager, and what stayed empty leaves the manager's
 * own value in place.
 */
#include "game/ui/manager/UISettings.h"

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "game/ui/manager/UIManager.h"

namespace {
// A whole number that the field can hold; anything wider would be cut.
template <class T> bool FitsIn(const nlohmann::json& v) {
    // Expects an integer number. Unsigned values are compared as uint64_t, since one above the
    // int64_t range would turn negative if read as signed. For int, 3000000000 exceeds 2147483647
    // and is refused, while -5 takes the signed path and passes.
    if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned())
            return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        const int64_t n = v.get<int64_t>();
        return n >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               n <= static_cast<int64_t>(std::numeric_limits<T>::max());
    } else {
        return true;
    }
}

// Fills `out` only when the key exists and its value fits; otherwise `out` stays as it was. For an
// int, 1.5, "7" and null are all refused, and so is a whole number that is too large, under the
// same message.
template <class T> void ReadOptional(const nlohmann::json& j, const char* key, std::optional<T>& out) {
    if (!j.contains(key)) return;
    T value{};
    bool wrongType = false;
    if constexpr (std::is_same_v<T, std::string>)
        wrongType = !j[key].is_string();
    else
        wrongType = !j[key].is_number_integer() || !FitsIn<T>(j[key]);
    if (wrongType) {
        Log::Error(std::string("[UIManager] ui_settings: \"") + key +
                   "\" has the wrong type; keeping the default");
        return;
    }
    Json::Read(j, key, value);
    out = value;
}
} // namespace

UISettings UISettings::Load() {
    UISettings s;
    auto json = Resources::LoadJson("data/ui_settings");
    if (!json) {
        Log::Warning("[UIManager] data/ui_settings missing or unreadable; using the built-in defaults");
        return s;
    }
    if (!json->is_object()) {
        Log::Error("[UIManager] data/ui_settings is not a JSON object; using the built-in defaults");
        return s;
    }
    ReadOptional(*json, "bundleVersion", s.bundleVersion);
    ReadOptional(*json, "appIdDROI", s.appIdDROI);
    ReadOptional(*json, "appIdIOS", s.appIdIOS);
    ReadOptional(*json, "androidStoreHost", s.androidStoreHost);
    ReadOptional(*json, "iosStoreHost", s.iosStoreHost);
    ReadOptional(*json, "email", s.email);
    ReadOptional(*json, "emailCC", s.emailCC);
    ReadOptional(*json, "shareUrl", s.shareUrl);
    return s;
}

void UISettings::ApplyTo(UIManager& m) const {
    if (bundleVersion) m.bundleVersion = *bundleVersion;
    if (appIdDROI) m.appIdDROI = *appIdDROI;
    if (appIdIOS) m.appIdIOS = *appIdIOS;
    if (androidStoreHost) m.androidStoreHost = *androidStoreHost;
    if (iosStoreHost) m.iosStoreHost = *iosStoreHost;
    if (email) m.email = *email;
    if (emailCC) m.emailCC = *emailCC;
    // Unlike the others this is class-wide state, not a field of `m`.
    if (shareUrl) UIManager::shareUrl = *shareUrl;
}
