#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One text of a language file.
struct LocalizationItem {
    std::string key;
    std::string value;
};

// A language file: {"items": [{"key": "...", "value": "..."}, ...]}.
struct LocalizationData {
    std::vector<LocalizationItem> items;

    // Reads a language file. Text that is not a JSON object with an "items" array gives nullopt and
    // sets `error`. An item that is not an object with text "key" and "value" is skipped after
    // `onBadItem` heard why; the other items keep their order.
    static std::optional<LocalizationData> Parse(std::string_view text, std::string& error,
                                                 const std::function<void(const std::string&)>& onBadItem);
};
