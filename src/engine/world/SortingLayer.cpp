/*
 * Turns a layer name into its index in a fixed back-to-front list, which sorting then compares as
 * an integer.
 */
#include "engine/world/SortingLayer.h"

#include <set>

#include "engine/core/Log.h"

const std::vector<std::string>& SortingLayer::layers() {
    static const std::vector<std::string> names{"Background", "Default", "Foreground", "Effects"};
    return names;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    const auto& names = layers();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(name)).second)
        Log::Warning("SortingLayer: unknown layer \"" + std::string(name) + "\", drawn in \"Default\"");
    // Index 1 is "Default" in the list above, so reordering the names means changing this number
    // too.
    return 1;
}
