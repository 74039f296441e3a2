#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.h"

// What a wheel slot, a gift box or a random gift pays. Only coins occur: the wheel turns every
// reward into coins when it builds itself.
enum class LuckyRewardsTypes {
    Coins = 0,
    Wall = 1,
    Floor = 2,
    Windows = 3,
    Carpet = 4,
    Ceilling = 5,
    Chair = 6,
    Table = 7,
    Lamp = 8,
    Hint = 9
};

// One slot of the wheel.
struct LuckySpinReward {
    int32_t index = 0;
    LuckyRewardsTypes rewardsTypes = LuckyRewardsTypes::Coins;
    int32_t rewardAmount = 0;
    Color color = Color::white();
    std::string rewardSpriteIcon;
};

// One gift box on the progress bar; `index` is also its slot in the player's gift-box state.
struct GiftBoxReward {
    int32_t index = 0;
    int32_t spinTimeRequiredToGetThisGift = 0;
    LuckyRewardsTypes rewardsTypes = LuckyRewardsTypes::Coins;
    int32_t rewardAmount = 0;
    std::string rewardSpriteIcon;
};

// The free coin gift for one advert; never stored.
struct RandomGift {
    LuckyRewardsTypes rewardsTypes = LuckyRewardsTypes::Coins;
    int32_t rewardAmount = 0;
    std::string rewardSpriteIcon;
};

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
