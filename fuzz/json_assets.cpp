// Authored JSON assets (catalogues, levels, configuration, language files) are outside bytes:
// whatever they hold, reading them must never crash the game.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/CatalogueJson.h"
#include "game/data/ConfigAsset.h"
#include "game/data/LevelAsset.h"
#include "game/data/SkinsAsset.h"
#include "game/ui/localization/LocalizationData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Log::SetConsoleEnabled(false);
    std::string text(reinterpret_cast<const char*>(bytes), size);

    std::string error;
    LocalizationData::Parse(text, error, [](const std::string&) {});

    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;
    ConfigAsset config;
    config.FromJson(j);
    LevelAsset levels;
    levels.FromJson(j);
    SkinsAsset skins;
    CatalogueJson::FromJson(j, skins);
    return 0;
}
