#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/ui/localization/LanguageCodes.h"
#include "game/ui/localization/LocalizationData.h"

namespace {
namespace fs = std::filesystem;

const fs::path kRoot = fs::path(STARFALL_TEST_ASSETS).parent_path();

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::set<std::string> KeysOf(const std::string& code) {
    std::string error;
    auto data = LocalizationData::Parse(ReadFile(kRoot / "assets" / "lang" / (code + ".json")), error,
                                        [](const std::string&) {});
    EXPECT_TRUE(data) << code << ": " << error;
    std::set<std::string> keys;
    if (data)
        for (auto& item : data->items)
            keys.insert(item.key);
    return keys;
}

// Every text key the code and the scene builders name, with the first file naming it. A literal
// ending in "_" is the start of keys built at run time ("base_Quality_" + level).
struct UsedKeys {
    std::map<std::string, std::string> keys, prefixes;
};

UsedKeys ScanSources() {
    static const std::regex literal(R"re("((?:ui|base)_[A-Za-z0-9_]*)")re");
    // The toggles' status keys are fields with default texts.
    static const std::regex toggleKey(R"re(key(?:On|Off)\s*=\s*"([^"]+)")re");
    UsedKeys used;
    for (const char* folder : {"src", "app"}) {
        for (auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = ReadFile(entry.path());
            const std::string where = fs::relative(entry.path(), kRoot).string();
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
                 it != std::sregex_iterator(); ++it) {
                const std::string key = (*it)[1];
                if (key == "base_") continue; // the prefix a missing key's text drops
                (key.back() == '_' ? used.prefixes : used.keys).emplace(key, where);
            }
            for (auto it = std::sregex_iterator(text.begin(), text.end(), toggleKey);
                 it != std::sregex_iterator(); ++it)
                used.keys.emplace((*it)[1], where);
        }
    }
    return used;
}

TEST(LocKeyCoverage, EveryKeyTheCodeNamesIsInEveryLanguage) {
    const UsedKeys used = ScanSources();
    // The scan itself works: texts we know are looked up by key are among the found ones.
    for (const char* known : {"ui_ads_notReady", "ui_loading_toast", "ui_loading_processing", "ui_shop_title",
                              "ui_update_title", "ui_main_play", "On", "Off"})
        EXPECT_TRUE(used.keys.count(known)) << known;
    EXPECT_TRUE(used.prefixes.count("base_Quality_"));

    for (auto& language : LanguageCodes::All()) {
        SCOPED_TRACE(language.code);
        const std::set<std::string> keys = KeysOf(language.code);
        ASSERT_FALSE(keys.empty());
        for (auto& [key, where] : used.keys)
            EXPECT_TRUE(keys.count(key)) << key << " (named in " << where << ")";
        for (auto& [prefix, where] : used.prefixes) {
            auto next = keys.lower_bound(prefix);
            EXPECT_TRUE(next != keys.end() && next->rfind(prefix, 0) == 0)
                << "no key starts with " << prefix << " (named in " << where << ")";
        }
    }
}

// The quality selector names its four levels at run time.
TEST(LocKeyCoverage, EveryQualityLevelHasItsKeyInEveryLanguage) {
    for (auto& language : LanguageCodes::All()) {
        SCOPED_TRACE(language.code);
        const std::set<std::string> keys = KeysOf(language.code);
        for (int level = 0; level < 4; ++level)
            EXPECT_TRUE(keys.count("base_Quality_" + std::to_string(level))) << level;
    }
}
} // namespace
