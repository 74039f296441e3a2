/*
 * Drives LocalizedManager through whole engine runs: choosing a language, loading its file,
 * falling back to English, and answering Key lookups. Each test prepares files and stored
 * preferences, adds a manager and steps one frame, then reads the manager's static functions, the
 * "localize" preference and the captured log. The preference carries the choice from one run to
 * the next, so tests that restart the engine depend on whether it was cleared or saved before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameOptions.h"
#include "loc_fixture.h"

namespace {
class LocManagerTest : public LocFixture {
  protected:
    // Records every onSetLocalized in order.
    void WatchLoads() {
        // Call this before FirstFrame, or the events of the first load are missed. The value is
        // true when the requested file loaded and false when it did not.
        LocalizedManager::onSetLocalized() +=
            LocalizedManager::SetLocalizedEvent(this, [this](bool ok) { loads.push_back(ok); });
    }
    std::vector<bool> loads;
};

TEST_F(LocManagerTest, KeyIsEllipsisWithoutManagerOrWithoutTexts) {
    WriteLang("en-UK", {});
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "...");
    AddManager();
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "..."); // nothing loaded before its first frame
    FirstFrame();
    EXPECT_EQ(LocalizedManager::stringCode(), "en-UK");
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "..."); // an empty file loads no texts
}

TEST_F(LocManagerTest, MissingKeyShowsTheKeyWithoutBaseAndLogsWhoAsked) {
    WriteLang("en-UK", {{"ui_main_play", "Play"}});
    AddManager();
    FirstFrame();
    LogCapture log;
    EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "Play");
    // The file has no such key, so the answer is built from the key itself: "base_Loading" loses
    // "base_" and shows as "Loading", and the error names the shortened form.
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "Loading");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] Loading not found en-UK"));
    GameObject* label = GameObject::Create("TitleLabel");
    // Each "base_" goes, not just the leading one, so "base_Shop_base_Title" becomes "Shop_Title".
    // Passing an object appends its name to the error.
    EXPECT_EQ(LocalizedManager::Key("base_Shop_base_Title", label), "Shop_Title");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] Shop_Title not found en-UK TitleLabel"));
}

TEST_F(LocManagerTest, RepeatedKeyKeepsTheFirstTextAndBadItemsAreSkipped) {
    // The second and third "greet" account for the two "is EXIT" messages, and "Hello" stays. The
    // item without a value and the bare number do not stop the load: "bye", which follows them, is
    // still read and the load counts as a success.
    WriteRaw("lang/en-UK.json", R"({"items": [
        {"key": "greet", "value": "Hello"},
        {"key": "greet", "value": "Hi"},
        {"key": "broken"},
        42,
        {"key": "bye", "value": "Goodbye"},
        {"key": "greet", "value": "Hey"}]})");
    WatchLoads();
    AddManager();
    // The messages are logged while the file loads, so the capture has to exist before the step.
    LogCapture log;
    FirstFrame();
    EXPECT_EQ(LocalizedManager::Key("greet"), "Hello");
    EXPECT_EQ(LocalizedManager::Key("bye"), "Goodbye");
    EXPECT_EQ(log.Count("greet is EXIT"), 2);
    EXPECT_EQ(log.Count("[LocalizationHelper] SetLocalized: "), 2);
    EXPECT_EQ(loads, std::vector<bool>{true});
}

TEST_F(LocManagerTest, MissingLanguageFileFallsBackToEnglishAndTheFallbackSticks) {
    WriteLang("en-UK", {{"ui_main_play", "Play"}});
    PlayerPrefs::SetString("localize", "vi-VN");
    WatchLoads();
    AddManager();
    LogCapture log;
    FirstFrame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot find file! vi-VN.json"));
    EXPECT_EQ(LocalizedManager::stringCode(), "en-UK");
    EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "Play");
    EXPECT_EQ(loads, (std::vector<bool>{true, false})); // English loaded, the asked-for file not
    // Reads the preferences back from storage, which shows that the fallback code was saved and
    // not just held in memory.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("localize"), "en-UK");
}

TEST_F(LocManagerTest, BrokenOrPathLikeLanguageFilesAreNotUsed) {
    WriteLang("en-UK", {{"ui_main_play", "Play"}});
    // The text breaks off before the closing braces and bracket, so the file exists but is not
    // valid JSON.
    WriteRaw("lang/ru-RU.json", "{\"items\": [{\"key\": \"ui_main_play\", \"value\": \"Играть\"");
    WriteLang("../secret", {{"ui_main_play", "Secret"}}); // lands beside lang/, outside it
    AddManager();
    FirstFrame();
    // All three must leave English in force, in the texts, the code and the preference. For
    // "../secret" a readable file does exist, so showing "Play" proves that the code was refused
    // and not merely that a file was absent.
    for (std::string code : {"ru-RU", "../secret", "/etc/passwd"}) {
        SCOPED_TRACE(code);
        LogCapture log;
        LocalizedManager::SetLocalized(code);
        EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "Play");
        EXPECT_EQ(LocalizedManager::stringCode(), "en-UK");
        EXPECT_EQ(PlayerPrefs::GetString("localize"), "en-UK");
        EXPECT_GE(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 1);
    }
}

TEST_F(LocManagerTest, WithoutEnglishEitherTheResourcesErrorIsLoggedAndTextsStayEllipsis) {
    PlayerPrefs::SetString("localize", "de-DE");
    AddManager();
    // The label exists before the first frame, so it goes through the failed load and has to end
    // on the same ellipsis as Key.
    Text* label = AddLabel("Label", "ui_main_play");
    LogCapture log;
    FirstFrame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot find file! de-DE.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "!!! Cannot find file! en-UK.json in Resources folder"));
    EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "...");
    EXPECT_EQ(label->text, "...");
}

TEST_F(LocManagerTest, FirstStartFollowsTheDeviceLanguageThenTheStoredChoice) {
    UseShippedAssets();
    struct Case {
        const char* system;
        const char* code;
    };
    for (Case c :
         {Case{"Portuguese", "pt-BR"}, Case{"Italian", "en-UK"}, Case{"ChineseTraditional", "zh-Hant"},
          Case{"Chinese", "zh-Hans"}, Case{"Vietnamese", "vi-VN"}}) {
        SCOPED_TRACE(c.system);
        // Clears the code stored by the previous round. Without this the second round would start
        // with "pt-BR" as its stored choice and the device language would not be consulted.
        PlayerPrefs::DeleteAll();
        Restart();
        SystemInfo::OverrideSystemLanguage(c.system);
        AddManager();
        FirstFrame();
        EXPECT_EQ(LocalizedManager::stringCode(), c.code);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString("localize"), c.code);
        // Stops the test on a null result, which the next line would dereference.
        ASSERT_TRUE(LocalizedManager::Current());
        EXPECT_EQ(LocalizedManager::Current()->code, c.code);
    }
    // The stored choice outlives a change of the device language.
    SystemInfo::OverrideSystemLanguage("Russian");
    // The preferences are not cleared this time, so "vi-VN" from the last round is still stored
    // and wins over Russian.
    Restart();
    AddManager();
    FirstFrame();
    EXPECT_EQ(LocalizedManager::stringCode(), "vi-VN");
    EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "Chơi");
}

TEST_F(LocManagerTest, LangOptionPicksTheLanguageForOneRunOnly) {
    UseShippedAssets();
    PlayerPrefs::SetString("localize", "de-DE");
    // withLang destroys the engine and builds another on the same folder, so the choice must be on
    // disk to be seen by the next run.
    PlayerPrefs::Save();
    auto withLang = [&](const std::string& lang) {
        // Destroys the old engine first; assigning directly would construct the new one while the
        // old one is still alive.
        engine_.reset();
        engine_ = std::make_unique<Engine>(TestEngineOptions(dir_.path()));
        // Has to come before FirstFrame, where the manager picks its language.
        SetGameOptions({.lang = lang});
        AddManager();
    };
    withLang("ru");
    FirstFrame();
    EXPECT_EQ(LocalizedManager::stringCode(), "ru-RU");
    EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "Играть");
    // The run plays in Russian while the preference still says German, so the option was applied
    // without being stored.
    EXPECT_EQ(PlayerPrefs::GetString("localize"), "de-DE");

    // An unknown code, a right-to-left language we do not ship included, plays in English and
    // says so; the stored choice stays.
    for (const char* unknown : {"klingon", "ar"}) {
        SCOPED_TRACE(unknown);
        withLang(unknown);
        LogCapture log;
        FirstFrame();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("Unknown language \"") + unknown +
                                                        "\" given by --lang; English is used"));
        EXPECT_EQ(LocalizedManager::stringCode(), "en-UK");
        EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "Play");
        EXPECT_EQ(PlayerPrefs::GetString("localize"), "de-DE");
    }
}

TEST_F(LocManagerTest, NextLanguageWrapsBothWaysAndWalksTheListInOrder) {
    UseShippedAssets();
    PlayerPrefs::SetString("localize", "zh-Hant");
    AddManager();
    FirstFrame();
    // zh-Hant is the last entry, so one step forward wraps to en-UK, the first. The step of -1
    // below wraps back over the same edge.
    LocalizedManager::NextLanguage(1);
    EXPECT_EQ(LocalizedManager::Current()->code, "en-UK");
    EXPECT_EQ(LocalizedManager::stringCode(), "en-UK");
    EXPECT_EQ(PlayerPrefs::GetString("localize"), "en-UK");
    EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "Play");
    LocalizedManager::NextLanguage(-1);
    EXPECT_EQ(LocalizedManager::Current()->code, "zh-Hant");
    EXPECT_EQ(LocalizedManager::Key("ui_main_play"), "開始");

    std::vector<std::string> walked;
    // The walk starts on zh-Hant, so its first step lands on en-UK, and twelve steps, one per
    // language, end on zh-Hant again. Called without an argument, NextLanguage moves one forward.
    for (size_t i = 0; i < LocalizedManager::languages().size(); ++i) {
        LocalizedManager::NextLanguage();
        walked.push_back(LocalizedManager::stringCode());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"en-UK", "de-DE", "es-ES", "fr-FR", "id-ID", "ja-JP", "ko-KR",
                                                "pt-BR", "ru-RU", "vi-VN", "zh-Hans", "zh-Hant"}));
}

TEST_F(LocManagerTest, OnlyTheFirstManagerIsTheInstanceAndANewRunForgetsIt) {
    WriteLang("en-UK", {{"a", "A"}});
    LocalizedManager* first = AddManager("First");
    LocalizedManager* second = AddManager("Second");
    // The instance is settled as soon as the managers are added, before any frame has run, and a
    // second one does not take it over.
    EXPECT_EQ(LocalizedManager::instance.get(), first);
    EXPECT_NE(LocalizedManager::instance.get(), second);
    FirstFrame();
    EXPECT_EQ(LocalizedManager::Key("a"), "A");
    // These are statics that could outlive the engine. After a restart, the instance must be null
    // and the text list empty, and Key must answer as if no manager had ever been added.
    Restart();
    EXPECT_EQ(LocalizedManager::instance.get(), nullptr);
    EXPECT_EQ(LocalizedManager::Key("a"), "...");
    EXPECT_TRUE(LocalizedManager::uiTextList().empty());
}
} // namespace
