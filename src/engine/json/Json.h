#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Records fill their fields by name: a missing field or one of the wrong type keeps its default,
// unknown fields are ignored.
namespace Json {
template <class T> void Read(const nlohmann::json& j, const char* key, T& field) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    try {
        if constexpr (std::is_same_v<T, bool>) {
            if (it->is_boolean())
                field = it->get<bool>();
            else if (it->is_number())
                field = it->get<double>() != 0;
        } else if constexpr (std::is_enum_v<T>) {
            if (it->is_number_integer()) field = static_cast<T>(it->get<int>());
        } else if constexpr (std::is_integral_v<T>) {
            // Out-of-range numbers keep the default instead of overflowing the field.
            if (it->is_number_integer()) {
                if (it->is_number_unsigned()) {
                    auto v = it->get<unsigned long long>();
                    if (v <= static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                        field = static_cast<T>(v);
                } else {
                    auto v = it->get<long long>();
                    if (v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                        (v < 0 || static_cast<unsigned long long>(v) <=
                                      static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                        field = static_cast<T>(v);
                }
            } else if (it->is_number_float()) {
                double v = it->get<double>();
                if (std::isfinite(v) && v >= static_cast<double>(std::numeric_limits<T>::min()) &&
                    v <= static_cast<double>(std::numeric_limits<T>::max()))
                    field = static_cast<T>(v);
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (it->is_number()) field = it->get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (it->is_string()) field = it->get<std::string>();
        } else {
            field = it->get<T>();
        }
    } catch (const nlohmann::json::exception&) {
        // Keep the default: authored data with a wrong type must not take the game down.
    }
}

// Parses text; returns a discarded value (is_discarded()) instead of throwing.
inline nlohmann::json Parse(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}
} // namespace Json
