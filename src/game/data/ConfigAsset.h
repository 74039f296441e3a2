#pragma once
#include <nlohmann/json.hpp>

#include "game/data/GameConfig.h"

// The authored holder of the tuning record.
class ConfigAsset {
  public:
    GameConfig gameConfig;

    nlohmann::json ToJson() const { return {{"gameConfig", gameConfig.ToJson()}}; }
    void FromJson(const nlohmann::json& j) {
        if (j.is_object() && j.contains("gameConfig")) gameConfig.FromJson(j["gameConfig"]);
    }
};
