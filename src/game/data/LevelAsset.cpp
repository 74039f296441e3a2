/*
 * Numbers the level list and converts it to and from a JSON object with one "allLevels" array.
 * Reading does not renumber: only SetlevelIndex ties levelIndex to the list position.
 */
#include "game/data/LevelAsset.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"

void LevelAsset::SetlevelIndex() {
    for (size_t i = 0; i < allLevels.size(); ++i)
        allLevels[i].levelIndex = static_cast<int32_t>(i);
}

void LevelAsset::ConvertTemplatesToAssetReferences() {
    Log::Info("Coming Soon");
}

nlohmann::json LevelAsset::ToJson() const {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelData& l : allLevels)
        levels.push_back({{"levelIndex", l.levelIndex}, {"levelTemplate", l.levelTemplate}});
    return {{"allLevels", levels}};
}

// Clearing comes before the shape check, so a document without an "allLevels" array leaves the
// list empty.
void LevelAsset::FromJson(const nlohmann::json& j) {
    allLevels.clear();
    if (!j.is_object() || !j.contains("allLevels") || !j["allLevels"].is_array()) return;
    for (const auto& e : j["allLevels"]) {
        LevelData l;
        Json::Read(e, "levelIndex", l.levelIndex);
        Json::Read(e, "levelTemplate", l.levelTemplate);
        allLevels.push_back(std::move(l));
    }
}
