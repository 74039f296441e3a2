/*
 * Holds the typed values of one weapon row. A field takes part in the JSON conversion only if its
 * name is also in the macro list of the implementation file; one left out there still compiles but
 * is neither written nor read.
 */
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// One imported spreadsheet row; field names are the sheet's column keys.
struct GGSWeaponRawData {
    std::string name;
    std::string description;
    std::string guntype;
    std::string targetingtype;
    int32_t filter = 0;
    int32_t attackcycle = 0;
    int32_t attackspeed = 0;
    int32_t damage = 0;
    int32_t numberofshot = 0;
    int32_t bulletpershot = 0;
    std::string onaxis;
    std::string straightline;
    std::string variesbulletspeed;
    std::string cantracktarget;
    double shotoffsetvalue = 0;
    double speedoffsetvalue = 0;
    int32_t spreadangle = 0;
    double range = 0;
    int32_t hittime = 0;
    double explosionradius = 0;
    double knockbackforce = 0;
    double critchance = 0;
    double critdamage = 0;

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
};
