#pragma once
#include <vector>

#include "game/data/GGSWeaponRawData.h"

// The shape of an imported sheet document.
struct GGSDataRoot {
    std::vector<GGSWeaponRawData> rows;
};
