/*
 * Works out the user's language name from locale text and the process environment. A pinned name
 * wins outright; otherwise the locale variables are tried in order, then the colon-separated list
 * in LANGUAGE. Each candidate is cut into lowercase parts, and the first part is looked up in a
 * table, except for Chinese, where later parts choose the script. Nothing is cached, so a change
 * to the environment or the pin shows at the next call.
 */
#include "engine/platform/SystemInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
// Built on first use, so it is ready even for a caller running during static initialisation. Empty
// means nothing is pinned.
std::string& Override() {
    static std::string name;
    return name;
}

// ISO 639-1 (and a few legacy) codes to language names.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hi", "Hindi"},         {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},
    {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},       {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

std::vector<std::string> Parts(std::string_view locale) {
    // The encoding (".UTF-8") says nothing about the language; a modifier ("@latin") may name a script.
    std::string text(locale);
    // Cuts only from the dot up to any modifier: "sr_RS.UTF-8@latin" becomes "sr_RS@latin", then
    // the parts sr, rs, latin.
    if (auto dot = text.find('.'); dot != std::string::npos) {
        auto at = text.find('@', dot);
        text.erase(dot, at == std::string::npos ? std::string::npos : at - dot);
    }
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : text)
        c = c == '-' || c == '@' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('_', start);
        if (end == std::string::npos) end = text.size();
        // Empty pieces are dropped, so "zh__TW" still gives zh, tw.
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool NamesNoLanguage(std::string_view value) {
    // "C.UTF-8" must be caught here, or it would count as a locale and end the search with
    // "Unknown".
    return value.empty() || value == "C" || value == "POSIX" || value.starts_with("C.");
}
} // namespace

std::string SystemInfo::LanguageOfLocale(std::string_view locale) {
    auto parts = Parts(locale);
    if (parts.empty()) return "Unknown";
    const std::string& lang = parts.front();
    if (lang == "zh") {
        auto has = [&](std::initializer_list<std::string_view> tags) {
            // Skips the language itself; the empty check above keeps begin() + 1 valid.
            return std::any_of(parts.begin() + 1, parts.end(), [&](const std::string& p) {
                return std::find(tags.begin(), tags.end(), p) != tags.end();
            });
        };
        if (has({"hant", "tw", "hk", "mo"})) return "ChineseTraditional";
        if (has({"hans", "cn", "sg", "my"})) return "ChineseSimplified";
        return "Chinese";
    }
    for (auto& [code, name] : kLanguages)
        if (lang == code) return std::string(name);
    return "Unknown";
}

std::string SystemInfo::systemLanguage() {
    if (!Override().empty()) return Override();
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // The first variable naming a locale decides, even if its language is not in the table.
        if (value && !NamesNoLanguage(value)) return LanguageOfLocale(value);
    }
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            auto colon = rest.find(':');
            auto entry = rest.substr(0, colon);
            if (!NamesNoLanguage(entry)) {
                auto name = LanguageOfLocale(entry);
                // Here an unknown entry is passed over instead: "xx:vi" gives "Vietnamese".
                if (name != "Unknown") return name;
            }
            // Must come before the step below: npos + 1 wraps to 0, which would remove nothing and
            // loop forever.
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return "Unknown";
}

void SystemInfo::OverrideSystemLanguage(std::string name) {
    Override() = std::move(name);
}
