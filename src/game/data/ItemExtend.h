#pragma once
#include <cstdint>

#include "game/data/SaveData.h"

// Item questions answered against the current player's record (none loaded: 0 and false).
struct ItemExtend {
    static int32_t totalCoin();
    static int32_t totalDiamond();
    static int32_t userLevel();
    // Gold: enough coins for the price; Ads: always; any other rule: never.
    static bool IsCanUnlock(const SaveData& item);
    // A bare record with the unlock state copied; ids, texts and counters left at their defaults.
    static SaveData Clone(const SaveData& item);
};
