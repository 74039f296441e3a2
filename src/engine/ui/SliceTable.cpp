/*
 * Keeps one program-wide map from sprite path to borders; registering a path again replaces its
 * borders, and the transparent comparator lets Find search without building a string.
 */
#include "engine/ui/SliceTable.h"

#include <map>

namespace {
std::map<std::string, SliceBorders, std::less<>>& Table() {
    static std::map<std::string, SliceBorders, std::less<>> table;
    return table;
}
} // namespace

void SliceTable::Register(const std::string& sprite, SliceBorders borders) {
    Table()[sprite] = borders;
}

std::optional<SliceBorders> SliceTable::Find(std::string_view sprite) {
    auto& t = Table();
    if (auto it = t.find(sprite); it != t.end()) return it->second;
    return std::nullopt;
}

void SliceTable::Clear() {
    Table().clear();
}
