#pragma once
#include <string>

#include "game/ui/localization/LocalizedManager.h"

// The text of `key` in the active language, or `fallback` while no language is loaded or the
// key is missing (without the missing-key error: the fallback is the intended text).
inline std::string LocalizedOr(const std::string& key, const std::string& fallback) {
    if (!LocalizedManager::instance) return fallback;
    const auto& data = LocalizedManager::localizedData();
    auto it = data.find(key);
    return it != data.end() ? it->second : fallback;
}
