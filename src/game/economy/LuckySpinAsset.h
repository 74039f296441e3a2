#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/core/WheelRecords.h"

// The wheel's authored data (assets/data/lucky_spin.json).
struct LuckySpinAsset {
    int32_t timeBetweenTwoFreeSpinInSeconds = 1800;
    std::vector<LuckySpinReward> luckySpinRewards; // in slot order
    std::vector<GiftBoxReward> giftBoxRewards;     // ascending required spins; the last is the bar's length

    // The shipped wheel, used when the file is missing or unusable.
    static LuckySpinAsset Default();
    // Reads the file's form; false, with the reason in `why`, when it cannot drive a wheel.
    static bool FromJson(const nlohmann::json& json, LuckySpinAsset& out, std::string& why);
    // "data/lucky_spin" from the resources, else Default() with a log line.
    static LuckySpinAsset Load();
};
