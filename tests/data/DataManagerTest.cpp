// The data manager over real files: first launch, relaunch, sessions, decoration state,
// application callbacks, reset and unreadable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/time/SystemClock.h"
#include "game/data/DataManager.h"
#include "game/data/DataServices.h"
#include "game/data/GameDataJson.h"
#include "game/data/SaveFile.h"
#include "game/flow/GameStateManager.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Opens in binary and reads to the end, so two saves can be compared byte for byte, zero bytes
// included. A file that does not open gives an empty string rather than a failure.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// DataManager, SaveFile, GameStateManager and SystemClock keep static state that outlives a test,
// so the fixture clears it both before and after.
class DataManagerTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        // A fixed clock makes the gap between a save and the next load exactly what NewProcess
        // adds to it, however slowly the test runs.
        SystemClock::Set(DateTime(2026, 5, 1, 10, 0, 0, DateTimeKind::Utc));
        Fresh();
    }
    void TearDown() override {
        DataManager::Unload();
        GameStateManager::isBusy(false);
        SystemClock::UseRealClock();
    }
    // Drops the loaded data, the memory of unreadable files and the first-launch flag, as a new
    // process would start without them. IsFirstTime begins false, so a test that finds it true
    // knows the load set it.
    void Fresh() {
        DataManager::Unload();
        SaveFile::ForgetUnreadable();
        DataManager::IsFirstTime = false;
    }
    DataManager* Launch() {
        // Load throws when no manager instance exists, so the component has to be added first.
        DataManager* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        DataManager::Load();
        return dm;
    }
    // A new process over the same data folder (quitting the old one saves, as the game does).
    void NewProcess(TimeSpan later) {
        // Restart has to come before Fresh, which unloads the data that the quit save still needs.
        // The clock moves last, so that save is stamped with the old time and the next load sees
        // the full gap.
        Restart();
        engine().Step();
        Fresh();
        SystemClock::Advance(later);
    }
    DataManager* Relaunch(TimeSpan later) {
        NewProcess(later);
        return Launch();
    }
    void WriteFile(const std::string& bytes) {
        // The length is passed explicitly, so zero bytes in the text reach the file.
        std::ofstream(SavePath(), std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    }
    std::string SavePath() const { return (fs::path(dir_.path()) / "GameData.gd").string(); }
};

} // namespace

TEST_F(DataManagerTest, FirstLaunchCreatesData) {
    LogCapture log;
    int loaded = 0;
    struct Counter {
        int* n;
        void On(GameData*) { ++*n; }
    } counter{&loaded};
    // The delegate holds a pointer to the local counter. The same pair is taken off again before
    // the checks, because an ASSERT that returns early would otherwise leave OnLoaded pointing at
    // a dead object.
    DataManager::OnLoaded += Delegate<void(GameData*)>(&counter, &Counter::On);
    Launch();
    DataManager::OnLoaded -= Delegate<void(GameData*)>(&counter, &Counter::On);
    ASSERT_NE(DataManager::UserData(), nullptr);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[LoadData] Error GameData NOT found"));
    EXPECT_TRUE(log.Contains("CreateData in "));
    EXPECT_EQ(DataManager::UserData()->Session(), 1);
    EXPECT_TRUE(DataManager::IsFirstTime);
    EXPECT_EQ(DataManager::UserData()->TotalTimePlay(), 1);
    // Creation leaves the install version at 0; after the relaunch in the next test it carries the
    // build number.
    EXPECT_EQ(DataManager::UserData()->VersionInstall(), 0);
    ASSERT_NE(DataManager::GameConfig(), nullptr);
    EXPECT_EQ(DataManager::GameConfig()->timeToWaitOpenAd(), 0.0f);
    EXPECT_GE(DataManager::LevelAsset()->allLevels.size(), 30u);
    EXPECT_FALSE(fs::exists(SavePath())); // the first save creates the file
}

TEST_F(DataManagerTest, RelaunchCountsSessionsAfterFifteenMinutes) {
    Launch();
    DataManager::UserData()->totalCoin(250);
    DataManager::Save(true);
    ASSERT_TRUE(fs::exists(SavePath()));

    LogCapture log;
    // The save was stamped 10:00 and this load runs at 10:10. Ten minutes are too few, so the
    // session stays 1.
    Relaunch(TimeSpan::FromMinutes(10));
    EXPECT_TRUE(log.Contains("[LoadData] Done: GameData"));
    EXPECT_TRUE(log.Contains("LoadData in "));
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 250);
    EXPECT_EQ(DataManager::UserData()->Session(), 1);
    EXPECT_FALSE(DataManager::IsFirstTime);
    EXPECT_EQ(DataManager::UserData()->VersionInstall(), Application::buildNumber());
    EXPECT_EQ(DataManager::UserData()->VersionCurrent(), Application::buildNumber());
    DataManager::Save(false);

    // Saved at 10:10, loaded at 10:25: a gap of exactly 15 minutes already counts as a new
    // session, so the limit is inclusive.
    Relaunch(TimeSpan::FromMinutes(15));
    EXPECT_EQ(DataManager::UserData()->Session(), 2);
}

TEST_F(DataManagerTest, UnreadableSaveTimeCountsAsLongAgo) {
    GameData data;
    nlohmann::json j = GameDataJson::ToJson(data);
    // The damage is put in the JSON and then written by SaveFile, so the file itself decodes and
    // just its date text is bad. Session 4 turning into 5 shows that the data was kept and the gap
    // taken as long; fresh data would give 1.
    j["user"]["lastTimeUpdate"] = "not a date";
    j["user"]["session"] = 4;
    j["user"]["totalTimePlay"] = 60;
    SaveFile::WriteFile(SavePath(), GameDataJson::FromJson(j));
    Launch();
    EXPECT_EQ(DataManager::UserData()->Session(), 5);
}

TEST_F(DataManagerTest, DecorationStateSurvivesARestart) {
    DataManager* dm = Launch();
    ASSERT_TRUE(dm->carpetsAsset && dm->lampsAsset);
    CarpetData& rug = dm->carpetsAsset->list[3];
    rug.isUnlocked = true;
    dm->carpetsAsset->Current(&rug);
    dm->lampsAsset->list[5].unlockPay = 2;
    DataManager::Save(false);
    // Two records: carpet 0, owned from the start, and carpet 3. Locked carpets without progress
    // are not stored.
    EXPECT_EQ(DataManager::gameData()->carpets.size(), 2u);

    dm = Relaunch(TimeSpan::FromMinutes(1));
    EXPECT_TRUE(dm->carpetsAsset->list[3].isUnlocked);
    EXPECT_EQ(dm->carpetsAsset->Current(), &dm->carpetsAsset->list[3]);
    EXPECT_EQ(dm->lampsAsset->list[5].unlockPay, 2);
    EXPECT_FALSE(dm->lampsAsset->list[5].isUnlocked);
    // Window 3 has the same position as the carpet bought above, so this catches records applied
    // to the wrong family.
    EXPECT_FALSE(dm->windowsAsset->list[3].isUnlocked);
}

TEST_F(DataManagerTest, ApplicationCallbacksSave) {
    Launch();
    GameStateManager::isBusy(true);
    engine().SendApplicationPause(true);
    engine().Step();
    EXPECT_FALSE(fs::exists(SavePath()));
    GameStateManager::isBusy(false);
    engine().SendApplicationPause(false);
    engine().Step();
    EXPECT_FALSE(fs::exists(SavePath())); // returning to the foreground writes nothing
    engine().SendApplicationPause(true);
    engine().Step();
    EXPECT_TRUE(fs::exists(SavePath()));

    // The file is removed first, so that finding it again proves the quit call wrote it.
    fs::remove(SavePath());
    LogCapture log;
    DataManager::instance->OnApplicationQuit();
    EXPECT_TRUE(fs::exists(SavePath()));
    EXPECT_TRUE(log.Contains("Save cloud is not implement!"));
    EXPECT_TRUE(log.Contains("ConvertData in "));
    EXPECT_TRUE(log.Contains("SaveData in "));
    EXPECT_TRUE(log.Contains("[SaveData] Done: GameData\n" + SavePath()));
    DataManager::instance->saveOnQuit = false;
    fs::remove(SavePath());
    DataManager::instance->OnApplicationQuit();
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(DataManagerTest, SaveAndLoadWithoutTheManager) {
    EXPECT_THROW(DataManager::Load(), std::runtime_error);
    try {
        DataManager::Load();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Data Manager instance is NULL. Maybe it hasn't been created.");
    }
    DataManager::Save(true); // no data yet: nothing happens
    // Now an instance exists but nothing has been loaded, so Save still has no data to write.
    GameObject::Create("DataManager")->AddComponent<DataManager>();
    DataManager::Save(true);
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(DataManagerTest, ResetDeletesTheFileAndPreferences) {
    Launch();
    DataManager::Save(false);
    PlayerPrefs::SetInt("music", 1);
    LogCapture log;
    DataManager::instance->ResetAndUpdateData();
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_FALSE(PlayerPrefs::HasKey("music"));
    EXPECT_TRUE(log.Contains("Reset game data"));
    EXPECT_TRUE(log.Contains("Reset and Update data to BUILD!!!"));
    EXPECT_NE(DataManager::UserData(), nullptr);
    DataManager::Reset(); // no file: still fine
    // NewProcess would otherwise save on quit and bring the file back, and the relaunch would not
    // be a first launch.
    DataManager::instance->saveOnQuit = false;
    Relaunch(TimeSpan::FromMinutes(1));
    EXPECT_TRUE(DataManager::IsFirstTime);
}

TEST_F(DataManagerTest, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
    // The length 12 is needed because the text starts with a zero byte: built from a plain C
    // string, it would come out empty.
    WriteFile(std::string("\x00\x01\x00\x00\x00garbage", 12));
    std::string original = ReadBytes(SavePath());
    LogCapture log;
    Launch();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadData]: Exception: GameData unexpected end of data"));
    EXPECT_TRUE(log.Contains("CreateData in "));
    EXPECT_EQ(ReadBytes(SavePath()), original); // untouched until the first save
    DataManager::Save(false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[SaveData] Kept the unreadable GameData.gd as GameData.gd.corrupt-1"));
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-1"), original);
    EXPECT_NO_THROW(SaveFile::ReadFile(SavePath()));
    DataManager::Save(false); // later saves just replace the file
    EXPECT_FALSE(fs::exists(SavePath() + ".corrupt-2"));

    // A second damaged file on a later launch goes to the next free name.
    NewProcess(TimeSpan::FromMinutes(1));
    // Written after NewProcess, whose quit save would replace it.
    WriteFile("junk");
    Launch();
    DataManager::Save(false);
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-2"), "junk");
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-1"), original);
}

TEST_F(DataManagerTest, AFailedWriteKeepsTheOldFile) {
    Launch();
    DataManager::UserData()->totalCoin(10);
    DataManager::Save(false);
    std::string before = ReadBytes(SavePath());
    fs::create_directory(SavePath() + ".tmp"); // the temporary file cannot be created
    DataManager::UserData()->totalCoin(20);
    LogCapture log;
    DataManager::Save(false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[SaveData] Exception: GameData "));
    // The save goes to a temporary file first, so a failure there leaves the old bytes alone.
    EXPECT_EQ(ReadBytes(SavePath()), before);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 20);
}

TEST_F(DataManagerTest, DoLoadRunsOnceAndReturns) {
    DataManager* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
    dm->StartRoutine(DataManager::DoLoad());
    engine().StepFrames(2);
    ASSERT_NE(DataManager::UserData(), nullptr);
    LogCapture log;
    // With data already loaded, the second run warns and returns instead of loading again.
    dm->StartRoutine(DataManager::DoLoad());
    engine().StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameData not NULL"));
}

// The pause save must not depend on whether the state manager hears the pause first.
TEST_F(DataManagerTest, PauseSavesWhicheverListenerHearsItFirst) {
    // A pause makes GameStateManager busy, and being busy blocks the pause save (see
    // ApplicationCallbacksSave). Both orders of adding the two components are tried, because the
    // save has to happen in either.
    for (bool stateManagerFirst : {true, false}) {
        fs::remove(SavePath());
        Fresh();
        GameObject* holder = GameObject::Create("holder");
        if (stateManagerFirst) holder->AddComponent<GameStateManager>();
        Launch();
        if (!stateManagerFirst) holder->AddComponent<GameStateManager>();
        engine().Step();
        engine().SendApplicationPause(true);
        engine().Step();
        EXPECT_TRUE(fs::exists(SavePath())) << "state manager first: " << stateManagerFirst;
        EXPECT_TRUE(GameStateManager::isBusy());
        fs::remove(SavePath());
        engine().SendApplicationPause(true); // already in the background: no second save
        engine().Step();
        EXPECT_FALSE(fs::exists(SavePath()));
        // Back to the foreground, so that the pause in the next pass is a real change of state and
        // not a repeated one.
        engine().SendApplicationPause(false);
        engine().Step();
        Destroy(holder);
        Destroy(&DataManager::instance->gameObject());
        engine().Step();
    }
}
