#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/data/GameData.h"

// GameData as JSON for the save-file tools: every stored field by name, lists with their items.
// Texts may be null; date-times are {"ticks", "kind"}; float values that JSON cannot hold are
// the texts "NaN", "Infinity" and "-Infinity". Reading takes what ToJson writes: missing fields
// are zero, false or null, as in a save file; a field of the wrong type throws
// std::runtime_error naming it.
namespace GameDataJson {
// Nesting deeper than this is refused while parsing: a save is four levels deep, and a deep
// document costs memory and stack out of all proportion to its size.
constexpr int MaxDepth = 16;

// Parses outside text; none (the reason in `error`) when it is not JSON or nests too deep.
std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);

nlohmann::json ToJson(const GameData& data);
GameData FromJson(const nlohmann::json& j);
} // namespace GameDataJson
