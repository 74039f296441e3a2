#pragma once
#include <cstdint>

// How an item is unlocked. Stored in the save file as its 32-bit value.
enum class UnlockType : int32_t {
    None = 0,
    Gold = 1,
    Gem = 2,
    Ads = 3,
    All = 9999,
};
