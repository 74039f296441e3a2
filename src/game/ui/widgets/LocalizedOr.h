#pragma once
#include <string>

#include "game/ui/localization/LocalizedManager.h"

// The text of `key` in the active language, or `fallback` while no language is loaded or the
// key is missing (a missing key is logged once per language load).
inline std::string LocalizedOr(const std::string& key, const std::string& fallback) {
    return LocalizedManager::KeyOr(key, fallback);
}
