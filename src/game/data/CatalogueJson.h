/*
 * Carries a whole DecorationAsset to and from one JSON object: two string arrays and the item
 * list. The templates leave the items to the Write and Read overloads; for a type derived from
 * DecorationItem that overload is the closer match, and it covers the base fields too.
 */
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "game/data/DecorationAsset.h"
#include "game/data/SaveData.h"

// JSON form of the authored catalogues, keyed by field name. Reading is lenient like every
// authored asset: a missing field or one of the wrong type keeps its default.
namespace CatalogueJson {

nlohmann::json Text(const std::optional<std::string>& s);
void ReadText(const nlohmann::json& j, const char* key, std::optional<std::string>& out);

void Write(nlohmann::json& j, const SaveData& d);
void Read(const nlohmann::json& j, SaveData& d);
void Write(nlohmann::json& j, const DecorationItem& d);
void Read(const nlohmann::json& j, DecorationItem& d);

template <class T> nlohmann::json ToJson(const DecorationAsset<T>& asset) {
    nlohmann::json items = nlohmann::json::array();
    for (const T& item : asset.list) {
        nlohmann::json j;
        Write(j, item);
        items.push_back(std::move(j));
    }
    return {{"allTemplates", asset.allTemplates},
            {"allThumbsTier1", asset.allThumbsTier1},
            {"list", std::move(items)}};
}

template <class T> void FromJson(const nlohmann::json& j, DecorationAsset<T>& asset) {
    // Clearing comes before the object check, so input that is not an object leaves an empty
    // asset, and old entries do not mix with new ones.
    asset.list.clear();
    asset.allTemplates.clear();
    asset.allThumbsTier1.clear();
    if (!j.is_object()) return;
    for (const char* key : {"allTemplates", "allThumbsTier1"}) {
        auto& out = std::string_view(key) == "allTemplates" ? asset.allTemplates : asset.allThumbsTier1;
        if (auto it = j.find(key); it != j.end() && it->is_array())
            for (const auto& s : *it)
                if (s.is_string()) out.push_back(s.get<std::string>());
    }
    if (auto it = j.find("list"); it != j.end() && it->is_array())
        for (const auto& e : *it) {
            // Non-string names are dropped above, but an entry here becomes an item even when
            // fields are missing, in array order.
            T item;
            Read(e, item);
            asset.list.push_back(std::move(item));
        }
}

} // namespace CatalogueJson
