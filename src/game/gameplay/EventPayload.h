#pragma once
#include <any>
#include <optional>
#include <string>

// Reads the bus's untyped payloads. A payload of another type reads as empty, so a listener can
// tell "no value" from a value.
namespace EventPayload {
std::optional<int> Int(const std::any& param);
std::optional<bool> Bool(const std::any& param);
std::optional<std::string> Text(const std::any& param);
} // namespace EventPayload
