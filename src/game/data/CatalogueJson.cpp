/*
 * Turns catalogue records into JSON objects and back, one named field at a time. The
 * DecorationItem overloads run the SaveData ones first on the same object, so base and item fields
 * share one flat level. Optional strings go through Text and ReadText, which map an unset value to
 * null and back.
 */
#include "game/data/CatalogueJson.h"

namespace CatalogueJson {

nlohmann::json Text(const std::optional<std::string>& s) {
    return s ? nlohmann::json(*s) : nlohmann::json(nullptr);
}

void ReadText(const nlohmann::json& j, const char* key, std::optional<std::string>& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end()) return;
    // Null clears the field, while a missing key or a value of another type leaves it alone, so a
    // default gives way only to an explicit null or string.
    if (it->is_null())
        out.reset();
    else if (it->is_string())
        out = it->get<std::string>();
}

void Write(nlohmann::json& j, const SaveData& d) {
    j["name"] = Text(d.name);
    j["id"] = Text(d.id);
    j["idThumb"] = Text(d.idThumb);
    j["index"] = d.index;
    j["description"] = Text(d.description);
    j["unlockType"] = static_cast<int32_t>(d.unlockType);
    j["unlockPrice"] = d.unlockPrice;
    j["isUnlocked"] = d.isUnlocked;
    j["isSelected"] = d.isSelected;
    j["count"] = d.count;
    j["countHit"] = d.countHit;
    j["unlockPay"] = d.unlockPay;
}

void Read(const nlohmann::json& j, SaveData& d) {
    ReadText(j, "name", d.name);
    ReadText(j, "id", d.id);
    ReadText(j, "idThumb", d.idThumb);
    Json::Read(j, "index", d.index);
    ReadText(j, "description", d.description);
    Json::Read(j, "unlockType", d.unlockType);
    Json::Read(j, "unlockPrice", d.unlockPrice);
    Json::Read(j, "isUnlocked", d.isUnlocked);
    Json::Read(j, "isSelected", d.isSelected);
    Json::Read(j, "count", d.count);
    Json::Read(j, "countHit", d.countHit);
    Json::Read(j, "unlockPay", d.unlockPay);
}

void Write(nlohmann::json& j, const DecorationItem& d) {
    // The cast picks the SaveData overload; without it the call would resolve to this same
    // function and never end.
    Write(j, static_cast<const SaveData&>(d));
    j["_unlockType"] = static_cast<int32_t>(d._unlockType);
    j["_unlockPrice"] = d._unlockPrice;
    j["main"] = Text(d.main);
    j["background"] = Text(d.background);
    j["gameObject"] = Text(d.gameObject);
}

void Read(const nlohmann::json& j, DecorationItem& d) {
    Read(j, static_cast<SaveData&>(d));
    Json::Read(j, "_unlockType", d._unlockType);
    Json::Read(j, "_unlockPrice", d._unlockPrice);
    ReadText(j, "main", d.main);
    ReadText(j, "background", d.background);
    ReadText(j, "gameObject", d.gameObject);
}

} // namespace CatalogueJson
