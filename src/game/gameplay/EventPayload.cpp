/*
 * Each reader tries the types it accepts in turn, because std::any_cast matches the exact stored
 * type and converts nothing. The pointer form gives null on a mismatch instead of throwing, and an
 * empty payload matches no type.
 */
#include "game/gameplay/EventPayload.h"

#include <cstdint>
#include <string_view>

namespace EventPayload {

std::optional<int> Int(const std::any& param) {
    if (auto* v = std::any_cast<int>(&param)) return *v;
    if (auto* v = std::any_cast<long>(&param)) return static_cast<int>(*v);
    // Tested apart from long: the two are distinct types even where they have the same size.
    if (auto* v = std::any_cast<long long>(&param)) return static_cast<int>(*v);
    if (auto* v = std::any_cast<short>(&param)) return *v;
    if (auto* v = std::any_cast<unsigned>(&param)) return static_cast<int>(*v);
    return std::nullopt;
}

std::optional<bool> Bool(const std::any& param) {
    if (auto* v = std::any_cast<bool>(&param)) return *v;
    return std::nullopt;
}

std::optional<std::string> Text(const std::any& param) {
    if (auto* v = std::any_cast<std::string>(&param)) return *v;
    // A string literal is stored as this type; a null pointer counts as no value, since no string
    // can be built from it.
    if (auto* v = std::any_cast<const char*>(&param))
        return *v ? std::optional<std::string>(*v) : std::nullopt;
    if (auto* v = std::any_cast<std::string_view>(&param)) return std::string(*v);
    return std::nullopt;
}

} // namespace EventPayload
