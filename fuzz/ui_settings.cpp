// data/ui_settings.json is read from the assets folder at start-up: whatever it holds, the UI
// manager's settings come out of the same parse and field mapping without crashing, and a field
// is only ever taken from a value of its own type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzFolder.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/ui/manager/UISettings.h"

namespace {
template <class T> void CheckText(const nlohmann::json& j, const char* key, const std::optional<T>& field) {
    if (!field) return;
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->template get<std::string>() != *field) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Log::SetConsoleEnabled(false);
    Resources::SetSearchPaths({fuzz::PrivateFolder().string()});
    std::string text(reinterpret_cast<const char*>(bytes), size);
    fuzz::WriteFile("data/ui_settings.json", text);

    UISettings s = UISettings::Load();

    auto j = nlohmann::json::parse(text, nullptr, false);
    bool any = s.bundleVersion || s.appIdDROI || s.appIdIOS || s.androidStoreHost || s.iosStoreHost ||
               s.email || s.emailCC || s.shareUrl;
    if (!j.is_object()) {
        if (any) std::abort(); // nothing may come out of a file that is not an object
        return 0;
    }
    if (s.bundleVersion) {
        auto it = j.find("bundleVersion");
        if (it == j.end() || !it->is_number_integer()) std::abort();
    }
    CheckText(j, "appIdDROI", s.appIdDROI);
    CheckText(j, "appIdIOS", s.appIdIOS);
    CheckText(j, "androidStoreHost", s.androidStoreHost);
    CheckText(j, "iosStoreHost", s.iosStoreHost);
    CheckText(j, "email", s.email);
    CheckText(j, "emailCC", s.emailCC);
    CheckText(j, "shareUrl", s.shareUrl);
    return 0;
}
