/*
 * Rebuilds weapons from imported sheet rows and moves both the rows and the weapons to and from
 * JSON. One macro list of field names drives the writing and the reading, so the two sides keep
 * the same keys. The two enumerations and the SaveData part are handled outside that list.
 */
#include "game/data/WeaponsAsset.h"

#include <nlohmann/json.hpp>

#include "game/data/CatalogueJson.h"
#include "game/data/YWeaponDataExtend.h"

// Clears first, so a second run replaces the weapons instead of doubling them. Order follows the
// rows.
void WeaponsAsset::ConvertRaws() {
    list.clear();
    for (const GGSWeaponRawData& raw : raws)
        list.push_back(YWeaponDataExtend::Convert(raw));
}

// The formatter never settles on a list of macro calls.
// clang-format off
#define STARFALL_WEAPON_FIELDS(X) \
    X(filter) \
    X(attackCycle) \
    X(attackSpeed) \
    X(damage) \
    X(numberOfShot) \
    X(bulletPerShot) \
    X(onAxis) \
    X(straightLine) \
    X(variesBulletSpeed) \
    X(CanTrackTarget) \
    X(shotOffsetValue) \
    X(speedOffsetValue) \
    X(spreadAngle) \
    X(range) \
    X(hitTime) \
    X(explosionRadius) \
    X(knockBackForce) \
    X(critChance) \
    X(critDamage)
// clang-format on

nlohmann::json WeaponsAsset::ToJson() const {
    nlohmann::json items = nlohmann::json::array();
    for (const YWeaponData& w : list) {
        nlohmann::json j;
        CatalogueJson::Write(j, static_cast<const SaveData&>(w));
        // Stored as a number, so renumbering an enumerator changes what saved weapons mean.
        j["gunType"] = static_cast<int>(w.gunType);
        j["targetingType"] = static_cast<int>(w.targetingType);
// The member name itself becomes the key: damage is written as j["damage"].
#define X(f) j[#f] = w.f;
        STARFALL_WEAPON_FIELDS(X)
#undef X
        items.push_back(std::move(j));
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : raws)
        rows.push_back(r.ToJson());
    return {{"sheet", sheet}, {"raws", std::move(rows)}, {"list", std::move(items)}};
}

void WeaponsAsset::FromJson(const nlohmann::json& j) {
    list.clear();
    raws.clear();
    Json::Read(j, "sheet", sheet);
    // Both lists were emptied above, so a value that is not an object leaves no rows and no
    // weapons.
    if (!j.is_object()) return;
    if (auto it = j.find("raws"); it != j.end() && it->is_array())
        for (const auto& r : *it) {
            GGSWeaponRawData row;
            row.FromJson(r);
            raws.push_back(std::move(row));
        }
    // Weapons are read as stored, not converted again from the rows.
    if (auto it = j.find("list"); it != j.end() && it->is_array())
        for (const auto& e : *it) {
            YWeaponData w;
            CatalogueJson::Read(e, static_cast<SaveData&>(w));
            Json::Read(e, "gunType", w.gunType);
            Json::Read(e, "targetingType", w.targetingType);
#define X(f) Json::Read(e, #f, w.f);
            STARFALL_WEAPON_FIELDS(X)
#undef X
            list.push_back(std::move(w));
        }
}
