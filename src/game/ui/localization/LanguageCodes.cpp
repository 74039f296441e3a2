/*
 * Turns a system language name or a given argument into one of the game's language codes. Both
 * lookups can end in the same name table; the argument is first compared with the listed codes
 * themselves.
 */
#include "game/ui/localization/LanguageCodes.h"

#include <cctype>
#include <utility>

#include "engine/platform/SystemInfo.h"

namespace {
constexpr std::pair<std::string_view, std::string_view> kBySystemLanguage[] = {
    {"English", "en-UK"},
    {"Chinese", "zh-Hans"},
    {"ChineseSimplified", "zh-Hans"},
    {"ChineseTraditional", "zh-Hant"},
    {"French", "fr-FR"},
    {"German", "de-DE"},
    {"Indonesian", "id-ID"},
    {"Japanese", "ja-JP"},
    {"Korean", "ko-KR"},
    {"Portuguese", "pt-BR"},
    {"Russian", "ru-RU"},
    {"Spanish", "es-ES"},
    {"Vietnamese", "vi-VN"},
};

std::optional<std::string> Shipped(std::string_view languageName) {
    for (auto& [name, code] : kBySystemLanguage)
        if (name == languageName) return std::string(code);
    return std::nullopt;
}

// Makes spellings comparable: "zh_Hans" and "ZH-hans" both become "zh-hans". The unsigned cast is
// needed because tolower is undefined for negative char values.
std::string Folded(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

const std::vector<LocalizationCode>& LanguageCodes::All() {
    // Each in its own name, as the settings list them.
    static const std::vector<LocalizationCode> languages{
        {"en-UK", "English"},    {"de-DE", "Deutsch"},          {"es-ES", "Español"},
        {"fr-FR", "Français"},   {"id-ID", "Bahasa Indonesia"}, {"ja-JP", "日本語"},
        {"ko-KR", "한국어"},     {"pt-BR", "Português"},        {"ru-RU", "Русский"},
        {"vi-VN", "Tiếng Việt"}, {"zh-Hans", "简体中文"},       {"zh-Hant", "繁體中文"},
    };
    return languages;
}

// A name outside the table, such as "Italian", gives "en-UK".
std::string LanguageCodes::ForSystemLanguage(std::string_view languageName) {
    return Shipped(languageName).value_or("en-UK");
}

std::optional<std::string> LanguageCodes::FromArgument(std::string_view argument) {
    std::string folded = Folded(argument);
    if (folded.empty()) return std::nullopt;
    // The codes are folded too, so "EN_uk" finds "en-UK".
    for (auto& language : All())
        if (Folded(language.code) == folded) return language.code;
    // Otherwise the argument is read as a locale; one whose language is not in the table gives
    // nothing, so the caller can tell it from a match.
    return Shipped(SystemInfo::LanguageOfLocale(folded));
}
