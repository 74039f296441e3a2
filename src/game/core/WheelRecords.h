#pragma once
// The lucky wheel's records: what its slots, gift boxes and the random gift pay, as they travel on
// the bus and into the reward popup.
#include <cstdint>
#include <optional>
#include <string>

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

// What the reward popup shows: exactly one of the three is set.
struct RewardOffer {
    std::optional<LuckySpinReward> luckyReward;
    std::optional<GiftBoxReward> giftBox;
    std::optional<RandomGift> randomGift;

    int32_t Amount() const {
        if (luckyReward) return luckyReward->rewardAmount;
        if (giftBox) return giftBox->rewardAmount;
        if (randomGift) return randomGift->rewardAmount;
        return 0;
    }
    const std::string& Icon() const {
        static const std::string none;
        if (luckyReward) return luckyReward->rewardSpriteIcon;
        if (giftBox) return giftBox->rewardSpriteIcon;
        if (randomGift) return randomGift->rewardSpriteIcon;
        return none;
    }
};
