/*
 * Fills the weapon row list from an imported sheet document or from the asset's own JSON.
 * ConvertData reads the key "rows" and renames each row; FromJson reads "list", where ToJson has
 * stored the names as they stood, and does not rename them again.
 */
#include "game/data/GGDataAsset.h"

#include "engine/json/Json.h"
#include "engine/text/Format.h"
#include "game/data/GGSDataRoot.h"

void GGDataAsset::ConvertData(const std::string& json) {
    nlohmann::json doc = Json::Parse(json);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("GGDataAsset: the sheet document is not JSON");
        return;
    }
    GGSDataRoot root;
    if (auto it = doc.find("rows"); it != doc.end() && it->is_array())
        for (const auto& r : *it) {
            GGSWeaponRawData row;
            row.FromJson(r);
            root.rows.push_back(std::move(row));
        }
    // A document without rows leaves the existing list untouched.
    if (root.rows.empty()) return;
    // Positions count from 0, so a first row named Gun becomes Gun-lvl0 and a third one Gun-lvl2.
    for (size_t i = 0; i < root.rows.size(); ++i)
        root.rows[i].name = Format("{0}-lvl{1}", root.rows[i].name, static_cast<int>(i));
    list = std::move(root.rows);
}

nlohmann::json GGDataAsset::ToJson() const {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : list)
        rows.push_back(r.ToJson());
    return {{"sheet", sheet}, {"list", std::move(rows)}};
}

void GGDataAsset::FromJson(const nlohmann::json& j) {
    list.clear();
    Json::Read(j, "sheet", sheet);
    if (!j.is_object()) return;
    if (auto it = j.find("list"); it != j.end() && it->is_array())
        for (const auto& r : *it) {
            GGSWeaponRawData row;
            row.FromJson(r);
            list.push_back(std::move(row));
        }
}
