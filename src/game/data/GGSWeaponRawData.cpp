/*
 * Writes and reads a row through one macro list of field names, so both directions cover the same
 * keys. Each method defines X for its own purpose, expands the list and undefines X again.
 */
#include "game/data/GGSWeaponRawData.h"

#include "engine/json/Json.h"

// The formatter never settles on a list of macro calls.
// clang-format off
#define STARFALL_RAW_FIELDS(X) \
    X(name) \
    X(description) \
    X(guntype) \
    X(targetingtype) \
    X(filter) \
    X(attackcycle) \
    X(attackspeed) \
    X(damage) \
    X(numberofshot) \
    X(bulletpershot) \
    X(onaxis) \
    X(straightline) \
    X(variesbulletspeed) \
    X(cantracktarget) \
    X(shotoffsetvalue) \
    X(speedoffsetvalue) \
    X(spreadangle) \
    X(range) \
    X(hittime) \
    X(explosionradius) \
    X(knockbackforce) \
    X(critchance) \
    X(critdamage)
// clang-format on

nlohmann::json GGSWeaponRawData::ToJson() const {
    nlohmann::json j;
// #f turns the field name into its key: X(damage) becomes j["damage"] = damage.
#define X(f) j[#f] = f;
    STARFALL_RAW_FIELDS(X)
#undef X
    return j;
}

void GGSWeaponRawData::FromJson(const nlohmann::json& j) {
#define X(f) Json::Read(j, #f, f);
    STARFALL_RAW_FIELDS(X)
#undef X
}
