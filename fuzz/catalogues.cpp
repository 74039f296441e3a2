// Every catalogue under assets/data is outside bytes, read from the assets folder as the game
// and the author tool read it. The first byte picks the catalogue, the rest is its file. None
// may crash, and what the author tool writes back must read back as the same catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzFolder.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "game/data/CarpetsAsset.h"
#include "game/data/CatalogueJson.h"
#include "game/data/CeillingAsset.h"
#include "game/data/ChairsAsset.h"
#include "game/data/CharacterSetting.h"
#include "game/data/ConfigAsset.h"
#include "game/data/ExercisesAsset.h"
#include "game/data/FloorsAsset.h"
#include "game/data/GGDataAsset.h"
#include "game/data/LampsAsset.h"
#include "game/data/LevelAsset.h"
#include "game/data/PremiumStoryAsset.h"
#include "game/data/SkinsAsset.h"
#include "game/data/TablesAsset.h"
#include "game/data/WeaponsAsset.h"
#include "game/data/WindowsAsset.h"

namespace {

std::optional<nlohmann::json> Load(const std::string& name) {
    return Resources::LoadJson("data/" + name);
}

// A decoration catalogue as the data manager uses it: loaded, its records taken for the save,
// the player's records applied back, the current item looked up.
template <class A> void Decoration(const std::string& name) {
    auto json = Load(name);
    if (!json) return;
    A asset;
    CatalogueJson::FromJson(*json, asset);
    ItemCatalogue& catalogue = asset;
    auto saved = catalogue.itemSaveList();
    A loaded;
    CatalogueJson::FromJson(*json, loaded);
    static_cast<ItemCatalogue&>(loaded).ConvertToData(saved);
    loaded.Current();
    loaded.unlockedList();
    loaded.GetNotUnlockedList(1000);

    // The author tool rewrites the file from what it read.
    nlohmann::json written = CatalogueJson::ToJson(asset);
    A again;
    CatalogueJson::FromJson(written, again);
    if (CatalogueJson::ToJson(again) != written) std::abort();
}

// A record with its own FromJson/ToJson, as the game or the author tool reads it.
template <class A> void Record(const std::string& name, const std::function<void(A&)>& use) {
    auto json = Load(name);
    if (!json) return;
    A asset;
    asset.FromJson(*json);
    use(asset);
    nlohmann::json written = asset.ToJson();
    A again;
    again.FromJson(written);
    if (again.ToJson() != written) std::abort();
}

struct Catalogue {
    const char* name;
    void (*run)(const std::string& name);
};

const Catalogue kCatalogues[] = {
    {"walls", Decoration<SkinsAsset>},
    {"windows", Decoration<WindowsAsset>},
    {"floors", Decoration<FloorsAsset>},
    {"ceillings", Decoration<CeillingAsset>},
    {"carpets", Decoration<CarpetsAsset>},
    {"chairs", Decoration<ChairsAsset>},
    {"tables", Decoration<TablesAsset>},
    {"lamps", Decoration<LampsAsset>},
    {"levels", [](const std::string& n) { Record<LevelAsset>(n, [](LevelAsset& a) { a.SetlevelIndex(); }); }},
    {"config",
     [](const std::string& n) {
         Record<ConfigAsset>(n, [](ConfigAsset& a) {
             // The getters that clamp write their fallback back.
             GameConfig& c = a.gameConfig;
             c.adShowFromLevel();
             c.reviceCountDown();
             c.reviceCountMax();
             c.reviceNoThankCountDown();
             c.goldByAds();
         });
     }},
    {"stories",
     [](const std::string& n) { Record<PremiumStoryAsset>(n, [](PremiumStoryAsset& a) { a.SetIndex(); }); }},
    {"characters",
     [](const std::string& n) {
         Record<CharacterSetting>(n, [](CharacterSetting& a) { a.FillCharactersList(); });
     }},
    {"exercises",
     [](const std::string& n) {
         Record<ExercisesAsset>(n, [](ExercisesAsset& a) {
             if (!a.list.empty()) a.GetIcon(a.list.front().id.value_or(""));
             a.GetExerciseByIndex(0);
         });
     }},
    {"weapons",
     [](const std::string& n) { Record<WeaponsAsset>(n, [](WeaponsAsset& a) { a.ConvertRaws(); }); }},
    // The imported sheet behind "author weapons convert-data".
    {"weapon_sheet",
     [](const std::string& n) {
         auto text = Resources::LoadText("data/" + n);
         if (!text) return;
         GGDataAsset sheet;
         sheet.ConvertData(*text);
         WeaponsAsset weapons;
         weapons.raws = sheet.list;
         weapons.ConvertRaws();
     }},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    Log::SetConsoleEnabled(false);
    Resources::SetSearchPaths({fuzz::PrivateFolder().string()});
    const Catalogue& c = kCatalogues[bytes[0] % std::size(kCatalogues)];
    fuzz::WriteFile(std::string("data/") + c.name + ".json",
                    std::string_view(reinterpret_cast<const char*>(bytes + 1), size - 1));
    c.run(c.name);
    return 0;
}
