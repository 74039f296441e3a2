/*
 * Runs tables of inputs through the step from a locale name to a system language name, the step
 * from that name to a shipped code, and the separate step from a command line argument to a code.
 * A fixture then sets the real environment variables to check which of them decides the system
 * language. Environment and language override both belong to the whole process, so whatever a test
 * changes there must be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/SystemInfo.h"
#include "game/ui/localization/LanguageCodes.h"

namespace {
TEST(LocCodes, LocaleNamesMapToSystemLanguagesAndShippedCodes) {
    struct Case {
        const char* locale;
        const char* language;
        const char* code;
    };
    for (Case c : {
             Case{"pt_BR.UTF-8", "Portuguese", "pt-BR"},
             Case{"pt_PT", "Portuguese", "pt-BR"},
             Case{"it_IT.UTF-8", "Italian", "en-UK"},
             Case{"en_GB.UTF-8", "English", "en-UK"},
             Case{"zh_TW.UTF-8", "ChineseTraditional", "zh-Hant"},
             Case{"zh_HK", "ChineseTraditional", "zh-Hant"},
             Case{"zh-Hant-TW", "ChineseTraditional", "zh-Hant"},
             Case{"zh_CN.GB18030", "ChineseSimplified", "zh-Hans"},
             Case{"zh_SG", "ChineseSimplified", "zh-Hans"},
             Case{"zh", "Chinese", "zh-Hans"},
             Case{"vi_VN", "Vietnamese", "vi-VN"},
             Case{"ru_RU.KOI8-R", "Russian", "ru-RU"},
             Case{"de_AT@euro", "German", "de-DE"},
             Case{"ja_JP.eucJP", "Japanese", "ja-JP"},
             Case{"ko_KR.UTF-8", "Korean", "ko-KR"},
             Case{"id_ID", "Indonesian", "id-ID"},
             Case{"in_ID", "Indonesian", "id-ID"},
             Case{"es_MX.UTF-8", "Spanish", "es-ES"},
             Case{"fr_CA", "French", "fr-FR"},
             Case{"sr_RS@latin", "SerboCroatian", "en-UK"},
             Case{"C", "Unknown", "en-UK"},
             Case{"", "Unknown", "en-UK"},
             Case{"xx_YY", "Unknown", "en-UK"},
         }) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemInfo::LanguageOfLocale(c.locale), c.language);
        // Starts from the table's language instead of the result above, so a fault in one mapping
        // does not show up as a failure of the other.
        EXPECT_EQ(LanguageCodes::ForSystemLanguage(c.language), c.code);
    }
}

// Sets locale variables for one test and puts the old ones back.
class LocaleEnv : public ::testing::Test {
  protected:
    const char* names[4] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    // Reads the old values before Set clears them. A variable that was unset gets no entry in
    // saved_, which is how the destructor knows to unset it again; one set to an empty string is
    // restored as empty.
    LocaleEnv() {
        for (auto* n : names)
            if (const char* v = std::getenv(n)) saved_[n] = v;
        Set("", "", "", "");
    }
    ~LocaleEnv() override {
        for (auto* n : names) {
            if (auto it = saved_.find(n); it != saved_.end())
                setenv(n, it->second.c_str(), 1);
            else
                unsetenv(n);
        }
    }
    // The parameters follow the order of names, as both arrays are read with the same index. An
    // empty string unsets the variable, and the pointers are dereferenced, so none may be null.
    void Set(const char* all, const char* messages, const char* lang, const char* language) {
        const char* values[4] = {all, messages, lang, language};
        for (int i = 0; i < 4; ++i) {
            if (*values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
    }
    std::map<std::string, std::string> saved_;
};

TEST_F(LocaleEnv, TheFirstLocaleVariableNamingALanguageDecides) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
        const char* expected;
    };
    // In the fourth row "C" and "C.UTF-8" name no language, so LANGUAGE is read as a list: "xx" is
    // unknown and ko_KR decides before en. In the third row LANG already names German, so "fr" is
    // not used.
    for (Case c : {
             Case{"vi_VN.UTF-8", "ja_JP", "de_DE", "", "Vietnamese"},
             Case{"", "ja_JP.UTF-8", "de_DE", "", "Japanese"},
             Case{"", "", "de_DE.UTF-8", "fr", "German"},
             Case{"C", "", "C.UTF-8", "xx:ko_KR:en", "Korean"},
             Case{"", "", "it_IT", "ru", "Italian"},
             Case{"", "", "", "", "Unknown"},
         }) {
        Set(c.all, c.messages, c.lang, c.language);
        EXPECT_EQ(SystemInfo::systemLanguage(), c.expected)
            << c.all << "|" << c.messages << "|" << c.lang << "|" << c.language;
    }
    // The last row left the four variables unset, so "Korean" can come from nothing but the
    // override.
    SystemInfo::OverrideSystemLanguage("Korean");
    EXPECT_EQ(SystemInfo::systemLanguage(), "Korean");
    SystemInfo::OverrideSystemLanguage("");
}

TEST(LocCodes, LangArgumentAcceptsShippedCodesAndShortForms) {
    // std::nullopt means the argument is refused. "it" is refused here, although the system
    // language Italian maps to en-UK above: an argument gets no silent English fallback at this
    // level.
    const std::map<std::string, std::optional<std::string>> cases{
        {"en", "en-UK"},
        {"EN", "en-UK"},
        {"en-US", "en-UK"},
        {"en-UK", "en-UK"},
        {"vi", "vi-VN"},
        {"vi_vn", "vi-VN"},
        {"ru", "ru-RU"},
        {"ja", "ja-JP"},
        {"ko", "ko-KR"},
        {"de", "de-DE"},
        {"es", "es-ES"},
        {"fr", "fr-FR"},
        {"id", "id-ID"},
        {"pt", "pt-BR"},
        {"pt-PT", "pt-BR"},
        {"zh", "zh-Hans"},
        {"zh-CN", "zh-Hans"},
        {"zh-hans", "zh-Hans"},
        {"zh-TW", "zh-Hant"},
        {"zh_HK", "zh-Hant"},
        {"zh-Hant", "zh-Hant"},
        {"it", std::nullopt},
        {"xx", std::nullopt},
        {"", std::nullopt},
        {"../en-UK", std::nullopt},
    };
    for (auto& [argument, code] : cases)
        EXPECT_EQ(LanguageCodes::FromArgument(argument), code) << argument;
    for (auto& language : LanguageCodes::All())
        EXPECT_EQ(LanguageCodes::FromArgument(language.code), language.code);
}
} // namespace
