#pragma once
#include <cstdint>

// Tuning of one boss; carried with the configuration, read by nothing yet.
struct BossData {
    int32_t level = 0;
    int32_t health = 0;
    int32_t damage = 0;
};
