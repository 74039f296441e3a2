#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/BaseAsset.h"
#include "game/data/GGSWeaponRawData.h"
#include "game/data/YWeaponData.h"

// Weapons built from an imported sheet (kept with the game's data; not read by the game).
class WeaponsAsset : public BaseAsset<YWeaponData> {
  public:
    std::string sheet;
    std::vector<GGSWeaponRawData> raws;

    // Authoring: rebuilds the weapons from the imported rows.
    void ConvertRaws();

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
