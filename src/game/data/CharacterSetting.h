#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/CharacterData.h"

// Character poses cut from one picture list (kept with the game's data; not read by the game).
class CharacterSetting {
  public:
    std::vector<CharacterData> characters;
    int32_t totalPosePerCharacter = 0;
    std::vector<std::string> allSprites; // picture asset paths

    // Authoring: one character per `totalPosePerCharacter` pictures; a short remainder is left out.
    void FillCharactersList();

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
