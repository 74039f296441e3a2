#pragma once
#include <array>
#include <optional>
#include <vector>

#include "game/data/SaveData.h"
#include "game/data/UserData.h"

// The root of the persisted state: the player's record and one list of item records per
// decoration category.
class GameData {
  public:
    GameData();

    std::optional<UserData> user;
    std::vector<SaveData> walls;
    std::vector<SaveData> windows;
    std::vector<SaveData> floors;
    std::vector<SaveData> ceillings;
    std::vector<SaveData> carpets;
    std::vector<SaveData> chairs;
    std::vector<SaveData> tables;
    std::vector<SaveData> lamps;

    struct List {
        const char* name;
        std::vector<SaveData> GameData::*items;
    };
    // The eight lists in the order the save file carries them.
    static const std::array<List, 8>& Lists();
};
