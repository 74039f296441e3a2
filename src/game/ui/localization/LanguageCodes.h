#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/localization/LocalizationCode.h"

// The languages the game ships, and how a system language or a command-line code picks one.
namespace LanguageCodes {
// In the order the language button walks through them.
const std::vector<LocalizationCode>& All();

// The code for a system language name ("Portuguese" -> "pt-BR"); every other language "en-UK".
std::string ForSystemLanguage(std::string_view languageName);

// A code as given on the command line: a shipped code in any letter case ("vi-vn", "zh_Hant") or a
// short form ("vi", "zh", "zh-CN" -> "zh-Hans", "zh-TW" -> "zh-Hant", "en-US" -> "en-UK").
// Languages the game does not ship give nullopt.
std::optional<std::string> FromArgument(std::string_view argument);
} // namespace LanguageCodes
