#pragma once
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/PremiumStory.h"

// Premium stories (kept with the game's data; not read by the game).
class PremiumStoryAsset {
  public:
    std::vector<PremiumStory> allStories;

    // Authoring: each story's index becomes its list position, each level's its array position.
    void SetIndex();

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
