/*
 * Supplies the wheel's slots, gift boxes and free-spin wait. Load reads the resource and passes it
 * to FromJson; if the resource is missing or refused it logs why and returns Default, so the
 * caller gets a complete wheel either way. FromJson leans on ReadInt and ReadString, which turn a
 * missing or mistyped field into a fallback value that it can then test. Slot and box indices come
 * from their position in the lists, not from the file.
 */
#include "game/economy/LuckySpinAsset.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

// Integers only: 5.0 or "5" in the file gives the fallback. The value is read as 64 bits before
// the range check, so 3000000000 gives the fallback too instead of being cut down to some other
// 32-bit number.
int32_t ReadInt(const nlohmann::json& j, const char* key, int32_t fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return fallback;
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return fallback;
    return static_cast<int32_t>(v);
}

std::string ReadString(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// Leaves timeBetweenTwoFreeSpinInSeconds at the struct's own 1800. The tables here bypass
// FromJson, so an edit must keep its rules by hand: eight slots, one to three boxes, rising spin
// counts.
LuckySpinAsset LuckySpinAsset::Default() {
    LuckySpinAsset a;
    struct Slot {
        int32_t amount;
        const char* hex;
        const char* icon;
    };
    const Slot slots[] = {
        {50, "FF6F8F", "coins_small"},   {80, "FF9A2A", "coins_small"},  {100, "5CCB52", "coins_medium"},
        {150, "4FD6C8", "coins_medium"}, {200, "4AA8FF", "coins_large"}, {250, "B07CFF", "coins_large"},
        {300, "FF8FC8", "coin_bag"},     {500, "FFD64A", "jackpot"},
    };
    for (int32_t i = 0; i < 8; ++i) {
        LuckySpinReward r;
        r.index = i;
        r.rewardAmount = slots[i].amount;
        r.color = Color::FromHex(slots[i].hex).value_or(Color::white());
        r.rewardSpriteIcon = std::string("art/wheel/wheel_reward_") + slots[i].icon;
        a.luckySpinRewards.push_back(r);
    }
    const int32_t spins[] = {5, 10, 20}, coins[] = {300, 600, 1200};
    for (int32_t i = 0; i < 3; ++i) {
        GiftBoxReward g;
        g.index = i;
        g.spinTimeRequiredToGetThisGift = spins[i];
        g.rewardAmount = coins[i];
        g.rewardSpriteIcon = "art/wheel/wheel_giftbox_ready";
        a.giftBoxRewards.push_back(g);
    }
    return a;
}

// Everything is gathered in a local asset and moved to `out` only at the end, so a refused file
// leaves `out` as it was. The first broken rule ends the read and is the one named in `why`.
bool LuckySpinAsset::FromJson(const nlohmann::json& json, LuckySpinAsset& out, std::string& why) {
    if (!json.is_object()) {
        why = "not an object";
        return false;
    }
    LuckySpinAsset a;
    // The fallback of -1 makes a missing wait fail the same test as a negative one; 0 is accepted.
    a.timeBetweenTwoFreeSpinInSeconds = ReadInt(json, "timeBetweenTwoFreeSpinInSeconds", -1);
    if (a.timeBetweenTwoFreeSpinInSeconds < 0) {
        why = "timeBetweenTwoFreeSpinInSeconds missing or negative";
        return false;
    }
    auto slots = json.find("luckySpinRewards");
    // The count is fixed because LuckySpin holds exactly eight probabilities, one per slot.
    if (slots == json.end() || !slots->is_array() || slots->size() != 8) {
        why = "luckySpinRewards must hold 8 slots";
        return false;
    }
    for (const auto& s : *slots) {
        if (!s.is_object()) {
            why = "a slot is not an object";
            return false;
        }
        LuckySpinReward r;
        // The size before the push is the slot's position, so the messages count from 0: "slot 3"
        // is the fourth entry.
        r.index = static_cast<int32_t>(a.luckySpinRewards.size());
        r.rewardAmount = ReadInt(s, "rewardAmount", -1);
        if (r.rewardAmount < 0) {
            why = "slot " + std::to_string(r.index) + " has no coin amount";
            return false;
        }
        // Colour and icon are optional: a colour that can't be parsed turns white and does not
        // refuse the file.
        r.color = Color::FromHex(ReadString(s, "color")).value_or(Color::white());
        r.rewardSpriteIcon = ReadString(s, "rewardSpriteIcon");
        a.luckySpinRewards.push_back(r);
    }
    auto boxes = json.find("giftBoxRewards");
    if (boxes == json.end() || !boxes->is_array() || boxes->empty() || boxes->size() > 3) {
        why = "giftBoxRewards must hold 1 to 3 boxes";
        return false;
    }
    // Starting from 0 makes the first box need at least one spin. With counts 5, 10, 10 the third
    // box is refused, since 10 <= 10.
    int32_t previous = 0;
    for (const auto& b : *boxes) {
        GiftBoxReward g;
        g.index = static_cast<int32_t>(a.giftBoxRewards.size());
        g.spinTimeRequiredToGetThisGift = b.is_object() ? ReadInt(b, "spinTimeRequiredToGetThisGift", 0) : 0;
        g.rewardAmount = b.is_object() ? ReadInt(b, "rewardAmount", -1) : -1;
        // The bar divides by the last count and places boxes in order: counts must climb.
        if (g.spinTimeRequiredToGetThisGift <= previous || g.rewardAmount < 0) {
            why = "gift box " + std::to_string(g.index) + " needs a rising spin count and a coin amount";
            return false;
        }
        previous = g.spinTimeRequiredToGetThisGift;
        // `b` is an object by now: anything else was given count 0 and amount -1 and was refused
        // above.
        g.rewardSpriteIcon = ReadString(b, "rewardSpriteIcon");
        a.giftBoxRewards.push_back(g);
    }
    out = std::move(a);
    return true;
}

LuckySpinAsset LuckySpinAsset::Load() {
    auto json = Resources::LoadJson("data/lucky_spin");
    if (!json) {
        Log::Error("[LuckySpin] Missing data/lucky_spin, using the built-in wheel");
        return Default();
    }
    LuckySpinAsset a;
    std::string why;
    if (!FromJson(*json, a, why)) {
        Log::Error("[LuckySpin] data/lucky_spin unusable (" + why + "), using the built-in wheel");
        return Default();
    }
    return a;
}
