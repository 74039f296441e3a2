#pragma once
#include <string>
#include <string_view>

namespace ToastText {
// Without the white space around it (spaces, tabs, line breaks).
inline std::string Trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}
} // namespace ToastText
