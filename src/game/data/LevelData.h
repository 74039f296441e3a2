#pragma once
#include <cstdint>
#include <string>

// One level of the level catalogue.
struct LevelData {
    int32_t levelIndex = 0;    // position in the list
    std::string levelTemplate; // name of the level's scene template
};
