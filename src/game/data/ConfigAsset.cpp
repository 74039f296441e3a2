/*
 * Wraps the GameConfig record under one "gameConfig" key; without that key, reading leaves it
 * unchanged.
 */
#include "game/data/ConfigAsset.h"

#include <nlohmann/json.hpp>

nlohmann::json ConfigAsset::ToJson() const {
    return {{"gameConfig", gameConfig.ToJson()}};
}

void ConfigAsset::FromJson(const nlohmann::json& j) {
    if (j.is_object() && j.contains("gameConfig")) gameConfig.FromJson(j["gameConfig"]);
}
