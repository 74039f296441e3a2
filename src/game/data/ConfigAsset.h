#pragma once
#include <nlohmann/json_fwd.hpp>

#include "game/data/GameConfig.h"

// The authored holder of the tuning record.
class ConfigAsset {
  public:
    GameConfig gameConfig;

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
