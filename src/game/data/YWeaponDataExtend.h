#pragma once
#include "game/data/GGSWeaponRawData.h"
#include "game/data/YWeaponData.h"

struct YWeaponDataExtend {
    // A weapon from a sheet row: enumerations by name (unknown: logged, default), numbers
    // copied, the text flags read as booleans (unreadable: false).
    static YWeaponData Convert(const GGSWeaponRawData& raw);
};
