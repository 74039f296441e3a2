/*
 * Turns the text of a language file into a list of key and value items. Parse rejects the whole
 * text when its outer shape is wrong, while ItemProblem judges each entry, so a bad entry costs
 * only itself.
 */
#include "game/ui/localization/LocalizationData.h"

#include <nlohmann/json.hpp>

namespace {
std::string ItemProblem(const nlohmann::json& item, size_t index) {
    std::string where = "item " + std::to_string(index);
    if (!item.is_object()) return where + " is not an object";
    for (const char* field : {"key", "value"}) {
        auto it = item.find(field);
        if (it == item.end()) return where + " has no \"" + field + "\"";
        if (!it->is_string()) return where + " has a \"" + field + "\" that is not text";
    }
    return {};
}
} // namespace

std::optional<LocalizationData>
LocalizationData::Parse(std::string_view text, std::string& error,
                        const std::function<void(const std::string&)>& onBadItem) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "the language file is not valid JSON";
        return std::nullopt;
    }
    auto items = doc.is_object() ? doc.find("items") : doc.end();
    if (!doc.is_object() || items == doc.end() || !items->is_array()) {
        error = "the language file has no \"items\" list";
        return std::nullopt;
    }
    LocalizationData data;
    data.items.reserve(items->size());
    // Positions count from 0, so a bad second entry is reported as "item 1".
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (auto problem = ItemProblem(item, i); !problem.empty()) {
            if (onBadItem) onBadItem(problem);
            continue;
        }
        // ItemProblem has already proved both fields to be text, so these reads cannot fail on
        // type. Repeated keys are kept here.
        data.items.push_back({item["key"].get<std::string>(), item["value"].get<std::string>()});
    }
    return data;
}
