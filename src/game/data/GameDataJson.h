#pragma once
#include <nlohmann/json.hpp>

#include "game/data/GameData.h"

// GameData as JSON for the save-file tools: every stored field by name, lists with their items.
// Texts may be null; date-times are {"ticks", "kind"}; float values that JSON cannot hold are
// the texts "NaN", "Infinity" and "-Infinity". Reading takes what ToJson writes: missing fields
// are zero, false or null, as in a save file; a field of the wrong type throws
// std::runtime_error naming it.
namespace GameDataJson {
nlohmann::json ToJson(const GameData& data);
GameData FromJson(const nlohmann::json& j);
} // namespace GameDataJson
