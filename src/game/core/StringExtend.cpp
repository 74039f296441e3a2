/*
 * Supplies the non-template steps behind ToEnum: trimming, choosing between number and name,
 * parsing a number and logging a failure.
 */
#include "game/core/StringExtend.h"

#include <cctype>
#include <charconv>

#include "engine/core/Log.h"

std::string_view StringExtend::Trim(std::string_view s) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Needs non-empty text, because front() on an empty view is undefined; Parse returns before this
// for blank input.
bool StringExtend::LooksNumeric(std::string_view s) {
    char c = s.front();
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+';
}

std::optional<long long> StringExtend::ParseNumber(std::string_view s) {
    // from_chars takes a leading minus but no plus, so "+5" is parsed as "5".
    if (s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12abc" stops after 12 and gives nothing.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

void StringExtend::LogParseError(std::string_view value, std::string_view typeName) {
    Log::Error("Cannot Parse '" + std::string(value) + "' to enum '" + std::string(typeName) + "'");
}
