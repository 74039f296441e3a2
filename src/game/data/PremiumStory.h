/*
 * Plain record of one story, which holds its levels by value.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/PremiumLevel.h"

struct PremiumStory {
    int32_t index = 0;
    std::string storyName;
    std::string storyAvatar; // picture asset path
    std::vector<PremiumLevel> premiumLevels;
};
