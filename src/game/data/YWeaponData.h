/*
 * Holds a weapon's values on top of its SaveData part, filled from a sheet row by
 * YWeaponDataExtend::Convert or from JSON by WeaponsAsset.
 */
#pragma once
#include <cstdint>

#include "game/data/SaveData.h"
#include "game/data/TargetingType.h"
#include "game/data/WhatIsThisGun.h"

// One weapon of the weapon catalogue (kept with the game's data; not read by the game).
class YWeaponData : public SaveData {
  public:
    WhatIsThisGun gunType = WhatIsThisGun::Single;
    TargetingType targetingType = TargetingType::None;
    // From here to critDamage the member names double as JSON keys in WeaponsAsset, so a rename
    // changes the stored form.
    int32_t filter = 0;
    float attackCycle = 0;
    float attackSpeed = 0;
    float damage = 0;
    int32_t numberOfShot = 0;
    int32_t bulletPerShot = 0;
    bool onAxis = false;
    bool straightLine = false;
    bool variesBulletSpeed = false;
    bool CanTrackTarget = false;
    float shotOffsetValue = 0;
    float speedOffsetValue = 0;
    float spreadAngle = 0;
    float range = 0;
    int32_t hitTime = 0;
    float explosionRadius = 0;
    float knockBackForce = 0;
    float critChance = 0;
    float critDamage = 0;
};
