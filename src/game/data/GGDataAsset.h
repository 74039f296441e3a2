#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/data/GGSAsset.h"
#include "game/data/GGSWeaponRawData.h"

class GGDataAsset : public GGSAsset<GGSWeaponRawData> {
  public:
    std::string ClassName() const override { return "GGDataAsset"; }

    // Takes the rows of an imported sheet document, renaming each "<name>-lvl<position>".
    void ConvertData(const std::string& json);

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
