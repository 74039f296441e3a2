#pragma once
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/LevelData.h"

// The authored level list.
class LevelAsset {
  public:
    std::vector<LevelData> allLevels;

    // Authoring: each level's index becomes its list position.
    void SetlevelIndex();
    // Authoring: not offered yet.
    void ConvertTemplatesToAssetReferences();

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
