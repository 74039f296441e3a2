/*
 * Holds the language files in the assets folder to the list in LanguageCodes::All(): same set of
 * files, same keys, same markup, and enough text that differs from English. ReadLanguage does the
 * strict reading and hands back a key-to-text map, with en-UK as the reference for the others. The
 * README's key table and the case conversion of the characters in those texts are checked from the
 * same data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/Utf8.h"
#include "game/ui/localization/LanguageCodes.h"
#include "game/ui/localization/LocalizationData.h"
#include "game/ui/localization/TextCase.h"

namespace {
namespace fs = std::filesystem;
using Texts = std::map<std::string, std::string>;

const fs::path kLangDir = fs::path(STARFALL_TEST_ASSETS) / "lang";

// A file that cannot be opened yields an empty string without a failure here, so it is left to the
// caller to notice.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A shipped file read strictly: any bad item or repeated key fails the test.
Texts ReadLanguage(const std::string& code) {
    std::string error;
    std::vector<std::string> problems;
    // Parse reports on two levels: an empty result with error set for a file it cannot use, and
    // the callback for single items.
    auto data = LocalizationData::Parse(ReadFile(kLangDir / (code + ".json")), error,
                                        [&](const std::string& p) { problems.push_back(p); });
    EXPECT_TRUE(data) << code << ": " << error;
    EXPECT_TRUE(problems.empty()) << code << ": " << (problems.empty() ? "" : problems.front());
    Texts texts;
    // EXPECT_TRUE lets the function run on after a failure, so this return keeps the loop below
    // from dereferencing an empty result.
    if (!data) return texts;
    // emplace leaves an existing key alone and returns false in second, which turns a repeat into
    // a failure instead of losing it in the map.
    for (auto& item : data->items)
        EXPECT_TRUE(texts.emplace(item.key, item.value).second) << code << " repeats " << item.key;
    return texts;
}

std::set<std::string> KeysOf(const Texts& texts) {
    std::set<std::string> keys;
    for (auto& [k, v] : texts)
        keys.insert(k);
    return keys;
}

// Placeholders and rich-text tags, which translations must keep.
std::multiset<std::string> Markup(const std::string& text) {
    static const std::regex re(R"(\{\d+\}|<[^>]+>)");
    // A translation may reorder its markup but not drop or double it, so counts matter and order
    // does not: "<b>{0}</b> {0}" gives "<b>", "</b>" and "{0}" twice.
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

TEST(LocFiles, TheLangFolderHoldsOneFilePerShippedLanguage) {
    std::set<std::string> found, expected;
    // The extension check passes over README.txt, and stem() turns "zh-Hans.json" into "zh-Hans".
    for (auto& entry : fs::directory_iterator(kLangDir))
        if (entry.path().extension() == ".json") found.insert(entry.path().stem().string());
    for (auto& language : LanguageCodes::All())
        expected.insert(language.code);
    EXPECT_EQ(found, expected);
}

TEST(LocFiles, EveryLanguageHasEveryKeyTranslatedWithItsMarkup) {
    const Texts english = ReadLanguage("en-UK");
    ASSERT_FALSE(english.empty());
    // The other files are compared with English alone, so a key absent from every file would go
    // unnoticed if it were not named here.
    for (const char* key :
         {"base_Loading", "base_PleaseWait", "base_DownloadFirstTime", "base_DownloadTimeOut",
          "base_PleaseCheckYourInternetConnection", "base_SomethingWrongs", "base_Quality_0",
          "base_Quality_1", "base_Quality_2", "base_Quality_3", "On", "Off"})
        EXPECT_TRUE(english.count(key)) << key;

    for (auto& language : LanguageCodes::All()) {
        SCOPED_TRACE(language.code);
        const Texts texts = ReadLanguage(language.code);
        EXPECT_EQ(KeysOf(texts), KeysOf(english));
        size_t differing = 0;
        for (auto& [key, value] : texts) {
            EXPECT_FALSE(value.empty()) << key;
            auto en = english.find(key);
            // The key comparison above has already failed for such a key; there is no English text
            // to compare it with.
            if (en == english.end()) continue;
            EXPECT_EQ(Markup(value), Markup(en->second)) << key;
            if (value != en->second) ++differing;
        }
        // English is left out because it never differs from itself. Multiplying avoids rounding:
        // of 200 texts, 160 must differ, as 159 gives 15900 against 16000.
        if (language.code != "en-UK") {
            // A few words ("x5", "Ultra") are the same everywhere; a copied file is not.
            EXPECT_GE(differing * 100, texts.size() * 80)
                << differing << " of " << texts.size() << " translated";
        }
    }
}

TEST(LocFiles, TheReadmeListsEveryKey) {
    std::set<std::string> listed;
    std::istringstream readme(ReadFile(kLangDir / "README.txt"));
    // A key is what stands before the first " | "; lines without that separator are prose and are
    // passed over. The table's heading adds "Key", which is erased afterwards.
    for (std::string line; std::getline(readme, line);)
        if (auto bar = line.find(" | "); bar != std::string::npos) listed.insert(line.substr(0, bar));
    listed.erase("Key");
    EXPECT_EQ(listed, KeysOf(ReadLanguage("en-UK")));
}

// Our case table against the C library's, for every character the shipped texts use.
TEST(LocFiles, UpperCaseAgreesWithTheCLibraryOnEveryShippedCharacter) {
    // A null locale queries without changing anything. The result is copied because a later
    // setlocale call may overwrite it.
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    std::string restore = previous ? previous : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    std::set<char32_t> chars;
    for (auto& language : LanguageCodes::All())
        for (auto& [key, value] : ReadLanguage(language.code))
            for (char32_t c : Utf8::Decode(value))
                chars.insert(c);
    // towupper and towlower follow LC_CTYPE, so this loop has to run before the old locale is
    // restored. Its expectations do not leave the test early, so the restore is reached even when
    // they fail.
    for (char32_t c : chars) {
        EXPECT_EQ(TextCase::ToUpper(c), static_cast<char32_t>(std::towupper(static_cast<wint_t>(c))))
            << std::hex << static_cast<uint32_t>(c);
        EXPECT_EQ(TextCase::ToLower(c), static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))))
            << std::hex << static_cast<uint32_t>(c);
    }
    std::setlocale(LC_CTYPE, restore.c_str());
}
} // namespace
