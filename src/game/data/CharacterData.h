/*
 * Holds one character: its index and its poses in order.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "game/data/PoseData.h"

struct CharacterData {
    int32_t index = 0;
    std::vector<PoseData> poseDatas;
};
