// The data manager over real files: first launch, relaunch, sessions, decoration state,
// application callbacks, reset, unreadable and unopenable files, catalogues that lost items,
// and writes that fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/time/SystemClock.h"
#include "game/core/GameStateManager.h"
#include "game/data/CatalogueJson.h"
#include "game/data/DataManager.h"
#include "game/data/DataServices.h"
#include "game/data/GameDataJson.h"
#include "game/data/SaveFile.h"
#include "game/flow/SaveNotice.h"
#include "game/ui/manager/UIManager.h"
#include "support/engine_fixture.h"
#include "support/plain_user.h"

namespace fs = std::filesystem;

namespace {

// Returns the raw bytes, with no newline translation, for exact comparison. A path that cannot be
// opened reads as an empty string, so a missing file and an empty one look alike here.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a manager with nothing loaded, a clock that stands still and the save path in
// the fixture's folder. The manager's data and flags are static, so they have to be cleared by
// hand between tests.
class DataManagerTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        SystemClock::Set(DateTime(2026, 5, 1, 10, 0, 0, DateTimeKind::Utc));
        Fresh();
    }
    void TearDown() override {
        // A test may install a clock that refers to one of its own locals, so it must be gone
        // before anything asks for the time again.
        DataManager::retryClock = nullptr;
        DataManager::Unload();
        GameStateManager::isBusy(false);
        SystemClock::UseRealClock();
    }
    // Imitates the blank memory of a new process. Without ForgetUnreadable, a file judged
    // unreadable in one launch could still affect saves in the next.
    void Fresh() {
        DataManager::Unload();
        SaveFile::ForgetUnreadable();
        DataManager::IsFirstTime = false;
    }
    // `before` runs between the manager's creation and the load (to swap a catalogue).
    DataManager* Launch(const std::function<void(DataManager&)>& before = {}) {
        DataManager* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        // The hook has to run at this point: the catalogues hang on the manager, so it must exist,
        // and Load applies the saved records to whatever catalogue it finds. An empty
        // std::function throws when called, hence the test.
        if (before) before(*dm);
        DataManager::Load();
        return dm;
    }
    // A new process over the same data folder (quitting the old one saves, as the game does).
    void NewProcess(TimeSpan later) {
        // Quitting saves, so it must happen while the data is still loaded, before Fresh unloads
        // it. Advancing the clock afterwards leaves the old time in the file, and the load that
        // follows measures the whole gap.
        Restart();
        engine().Step();
        Fresh();
        SystemClock::Advance(later);
    }
    DataManager* Relaunch(TimeSpan later, const std::function<void(DataManager&)>& before = {}) {
        NewProcess(later);
        return Launch(before);
    }
    void WriteFile(const std::string& bytes) {
        // write takes a pointer and a length, so a text with zero bytes is not cut short.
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
    // The listener points at a local object and is removed right after the launch, ahead of the
    // ASSERT, which can leave the test early.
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
    // A just-created save has install version 0; it takes the build number later, as the relaunch
    // test shows.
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
    // Ten minutes after the save at 10:00 is still the same session.
    Relaunch(TimeSpan::FromMinutes(10));
    EXPECT_TRUE(log.Contains("[LoadData] Done: GameData"));
    EXPECT_TRUE(log.Contains("LoadData in "));
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 250);
    EXPECT_EQ(DataManager::UserData()->Session(), 1);
    EXPECT_FALSE(DataManager::IsFirstTime);
    // Stamped with the build number the boot compares them with: a fresh install is not an update.
    EXPECT_EQ(DataManager::UserData()->VersionInstall(), UIManager::BundleVersion());
    EXPECT_EQ(DataManager::UserData()->VersionCurrent(), UIManager::BundleVersion());
    // Makes the two checks above meaningful: if both sources gave the same number, they could not
    // tell which one was stamped.
    EXPECT_NE(UIManager::BundleVersion(), Application::buildNumber());
    DataManager::Save(false);

    // The last save was at 10:10 and this load is at 10:25, so the gap is 15 minutes and not 25.
    // The limit itself counts, and the session becomes 2.
    Relaunch(TimeSpan::FromMinutes(15));
    EXPECT_EQ(DataManager::UserData()->Session(), 2);
}

TEST_F(DataManagerTest, UnreadableSaveTimeCountsAsLongAgo) {
    GameData data;
    nlohmann::json j = GameDataJson::ToJson(data);
    j["user"]["lastTimeUpdate"] = "not a date";
    j["user"]["session"] = 4;
    j["user"]["totalTimePlay"] = 60;
    // Going back through FromJson and WriteFile gives a file in the proper format whose one fault
    // is the date. The load must keep its contents and count a session, 4 to 5, rather than start
    // again at 1.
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
    // A locked lamp with part of its payment made. That progress has to survive on its own,
    // without the lamp becoming owned.
    dm->lampsAsset->list[5].unlockPay = 2;
    DataManager::Save(false);
    // Carpet 0 is owned from the start and carpet 3 was just opened; the other carpets have
    // nothing worth a record.
    EXPECT_EQ(DataManager::gameData()->carpets.size(), 2u);

    dm = Relaunch(TimeSpan::FromMinutes(1));
    EXPECT_TRUE(dm->carpetsAsset->list[3].isUnlocked);
    // The pointer is compared with the new manager's own list, since the old catalogue belongs to
    // the process that ended.
    EXPECT_EQ(dm->carpetsAsset->Current(), &dm->carpetsAsset->list[3]);
    EXPECT_EQ(dm->lampsAsset->list[5].unlockPay, 2);
    EXPECT_FALSE(dm->lampsAsset->list[5].isUnlocked);
    EXPECT_FALSE(dm->windowsAsset->list[3].isUnlocked);
}

TEST_F(DataManagerTest, ApplicationCallbacksSave) {
    Launch();
    // While the game is busy a pause does not save, which is why the file is still absent after
    // the step.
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

    // Starting without the file and with an empty log ties what follows to the quit call alone.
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
    GameObject::Create("DataManager")->AddComponent<DataManager>();
    // An instance without loaded data is a separate case from no instance at all; neither may
    // create a file.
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
    // The reset also leaves new data in memory, so code that reads UserData afterwards does not
    // meet a null.
    EXPECT_NE(DataManager::UserData(), nullptr);
    DataManager::Reset(); // no file: still fine
    // The manager still holds data and would write it when Relaunch quits the old process, which
    // would hide the first launch.
    DataManager::instance->saveOnQuit = false;
    Relaunch(TimeSpan::FromMinutes(1));
    EXPECT_TRUE(DataManager::IsFirstTime);
}

TEST_F(DataManagerTest, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
    // Twelve bytes, five of them before the word. The explicit length keeps the zeros, the first
    // of which would otherwise end the string at once.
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
    // The first save moved the damaged file away and wrote a good one, so this save has nothing to
    // keep and must not make a second copy.
    DataManager::Save(false); // later saves just replace the file
    EXPECT_FALSE(fs::exists(SavePath() + ".corrupt-2"));

    // A second damaged file on a later launch goes to the next free name.
    NewProcess(TimeSpan::FromMinutes(1));
    // The order matters: the quit inside NewProcess saves, and would overwrite junk written
    // earlier.
    WriteFile("junk");
    Launch();
    DataManager::Save(false);
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-2"), "junk");
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-1"), original);
}

// A save damaged on every launch keeps only its three latest copies, numbered oldest first.
TEST_F(DataManagerTest, OnlyTheLastThreeUnreadableCopiesAreKept) {
    // Five damaged launches against a limit of three copies, so the first three fill the numbers
    // and the last two push older copies out.
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        NewProcess(TimeSpan::FromMinutes(1));
        WriteFile("junk " + std::to_string(k));
        LogCapture log;
        Launch();
        DataManager::Save(false);
        // The new copy takes the highest number: 1, 2, 3, and then 3 again, because the older ones
        // move down when the limit is reached.
        const int kept = std::min(k, 3);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "[SaveData] Kept the unreadable GameData.gd as GameData.gd.corrupt-" +
                                     std::to_string(kept)));
        // Copy n holds the text of launch k - kept + n. For k = 5 that is 3, 4 and 5 in copies 1,
        // 2 and 3; for k = 2 it is 1 and 2.
        for (int n = 1; n <= kept; ++n)
            EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-" + std::to_string(n)),
                      "junk " + std::to_string(k - kept + n));
        EXPECT_FALSE(fs::exists(SavePath() + ".corrupt-" + std::to_string(kept + 1)));
        EXPECT_NO_THROW(SaveFile::ReadFile(SavePath()));
    }
    std::ofstream(SavePath() + ".corrupt-02") << "mine too"; // not a name the game numbers
    // The sixth launch shifts the numbered copies once more, so 4, 5 and 6 remain. The file ending
    // in 02 must be neither counted, renamed nor deleted in the process.
    NewProcess(TimeSpan::FromMinutes(1));
    WriteFile("junk 6");
    Launch();
    DataManager::Save(false);
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-02"), "mine too");
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-3"), "junk 6");
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-2"), "junk 5");
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-1"), "junk 4");
}

TEST_F(DataManagerTest, AFailedWriteKeepsTheOldFile) {
    Launch();
    DataManager::UserData()->totalCoin(10);
    DataManager::Save(false);
    std::string before = ReadBytes(SavePath());
    // Every temporary name the write tries is taken: the temporary file cannot be created.
    std::vector<std::string> taken;
    // One taken name might not be enough, since the write can go on to another; 64 are prepared,
    // each held by a folder, where a file cannot be created.
    for (int i = 0; i < 64; ++i) {
        taken.push_back("GameData.gd.taken-" + std::to_string(i));
        fs::create_directory(fs::path(dir_.path()) / taken.back());
    }
    QueueTempNamesForTesting(taken);
    DataManager::UserData()->totalCoin(20);
    LogCapture log;
    DataManager::Save(false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[SaveData] Exception: GameData "));
    EXPECT_EQ(ReadBytes(SavePath()), before);
    // The failed save leaves the new amount in memory, where a later save can still pick it up.
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 20);
    // The queue is shared by the whole test program, so leftover names would reach the writes of
    // later tests.
    QueueTempNamesForTesting({});
}

TEST_F(DataManagerTest, DoLoadRunsOnceAndReturns) {
    DataManager* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
    // DoLoad is a routine and needs the engine to step before its result can be seen.
    dm->StartRoutine(DataManager::DoLoad());
    engine().StepFrames(2);
    ASSERT_NE(DataManager::UserData(), nullptr);
    LogCapture log;
    dm->StartRoutine(DataManager::DoLoad());
    engine().StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameData not NULL"));
}

// A load that fails outright still gives a first launch: one session, the first play counted
// (the tutorial is asked for once), one OnLoaded, and the wait ends after 5 s of frames.
TEST_F(DataManagerTest, DoLoadFallbackTakesTheFirstLaunchSteps) {
    // Leaves a good save behind, so the failure that follows comes from the load itself and not
    // from the file.
    Launch();
    DataManager::Save(false);
    NewProcess(TimeSpan::FromMinutes(1));
    // Throws in the middle of the load, at the point where the build number is asked for.
    DataServices::bundleVersion = []() -> int { throw std::runtime_error("no build number"); };
    int loaded = 0;
    struct Counter {
        int* n;
        void On(GameData*) { ++*n; }
    } counter{&loaded};
    DataManager::OnLoaded += Delegate<void(GameData*)>(&counter, &Counter::On);
    LogCapture log;
    DataManager* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
    dm->StartRoutine(DataManager::DoLoad());
    // 240 frames at 60 per second are 4 s, still inside the wait, so there must be no data yet.
    // The 90 frames after the check bring it to 5.5 s, past the limit of 5.
    engine().StepFrames(4 * 60);
    EXPECT_EQ(DataManager::UserData(), nullptr);
    engine().StepFrames(90);
    // The hook and the listener are taken down before the first ASSERT, so a failure there cannot
    // pass them on to other tests.
    DataServices::bundleVersion = nullptr;
    DataManager::OnLoaded -= Delegate<void(GameData*)>(&counter, &Counter::On);
    ASSERT_NE(DataManager::UserData(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "no build number"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameData did not load: starting with fresh data"));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(DataManager::UserData()->Session(), 1);
    EXPECT_EQ(DataManager::UserData()->TotalTimePlay(), 1);
    EXPECT_TRUE(DataManager::IsFirstTime);
    // The file was readable: the fresh data must not replace it without keeping it.
    const std::string before = ReadBytes(SavePath());
    DataManager::Save(false);
    EXPECT_EQ(ReadBytes(SavePath() + ".corrupt-1"), before);
    dm->saveOnQuit = false;
}

// The pause save must not depend on whether the state manager hears the pause first.
TEST_F(DataManagerTest, PauseSavesWhicheverListenerHearsItFirst) {
    // The state manager turns busy when it hears a pause, and a busy game does not save on pause.
    // If it hears first, a plain check of the busy flag would lose the save, so both orders are
    // run.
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
        // Shows that the state manager did receive the pause; without this the test could pass
        // with no conflict to solve.
        EXPECT_TRUE(GameStateManager::isBusy());
        fs::remove(SavePath());
        engine().SendApplicationPause(true); // already in the background: no second save
        engine().Step();
        EXPECT_FALSE(fs::exists(SavePath()));
        // The next pass must begin in the foreground, or its pause would count as a repeat and
        // save nothing.
        engine().SendApplicationPause(false);
        engine().Step();
        // Both objects go, so the next pass does not end up with two managers or a second state
        // listener.
        Destroy(holder);
        Destroy(&DataManager::instance->gameObject());
        engine().Step();
    }
}

// A catalogue that still parses but no longer lists what the player bought (a damaged file, an
// update that renamed items) must not cost the purchases: the records wait in the save, as they
// were, until the catalogue lists them again.
TEST_F(DataManagerTest, ItemsTheCatalogueLostStayInTheSaveUntilItListsThemAgain) {
    std::ifstream in(std::string(STARFALL_TEST_ASSETS) + "/data/walls.json");
    const nlohmann::json walls = nlohmann::json::parse(in);
    nlohmann::json shorter = walls;
    // Keeps walls 0 to 4: the default wall is still listed, while the bought 5 and 7 are not.
    shorter["list"].erase(shorter["list"].begin() + 5, shorter["list"].end());
    nlohmann::json renamed = walls;
    // Same items, but no id matches a saved record any more.
    for (auto& item : renamed["list"])
        item["id"] = item["id"].get<std::string>() + "_v2";
    // From nothing usable to almost right: a root without a list, a root that is not an object, an
    // empty list, a cut one and a renamed one.
    const struct {
        const char* name;
        nlohmann::json walls;
    } cases[] = {{"{}", nlohmann::json::object()},
                 {"[]", nlohmann::json::array()},
                 {"an empty list", {{"list", nlohmann::json::array()}}},
                 {"a shorter list", shorter},
                 {"renamed ids", renamed}};
    // The saved records of the original walls, in order.
    auto bought = [](const std::vector<SaveData>& records) {
        GameData holder;
        // Picks the default wall and the two bought ones and turns them into JSON, so that one
        // comparison covers the records' saved fields and their order.
        for (const SaveData& r : records)
            if (r.id == "wall_00" || r.id == "wall_05" || r.id == "wall_07") holder.walls.push_back(r);
        return GameDataJson::ToJson(holder)["walls"];
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewProcess(TimeSpan::FromMinutes(1));
        // NewProcess has just saved the previous case, so the file is deleted to start this one
        // from a new install.
        fs::remove(SavePath());
        DataManager* dm = Launch();
        dm->skinsAsset->list[5].isUnlocked = true; // 300 coins' worth
        dm->skinsAsset->list[7].isUnlocked = true; // 500
        dm->skinsAsset->Current(&dm->skinsAsset->list[7]);
        dm->carpetsAsset->list[3].isUnlocked = true;
        DataManager::UserData()->totalCoin(800);
        DataManager::UserData()->level = 12;
        DataManager::Save(false);
        // Read back from disk, not taken from memory, because the promise is about what the file
        // holds.
        const nlohmann::json original = bought(SaveFile::ReadFile(SavePath()).walls);
        ASSERT_EQ(original.size(), 3u);

        LogCapture log;
        Relaunch(TimeSpan::FromMinutes(1), [&](DataManager& m) {
            // A new catalogue object replaces the one the manager made, before Load matches any
            // record against it.
            m.skinsAsset = std::make_shared<SkinsAsset>();
            CatalogueJson::FromJson(c.walls, *m.skinsAsset);
        });
        // One line for the family, naming the lost walls together, and none for the carpets, whose
        // catalogue is whole.
        EXPECT_EQ(log.Count("catalogue does not list"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "The walls catalogue does not list "));
        EXPECT_TRUE(log.Contains("wall_05, wall_07"));
        // The critical save: it is made while the catalogue does not know the walls, so records
        // built from the catalogue alone would drop them.
        DataManager::Save(false);
        // Equality covers the selected mark on wall_07 too, although that wall could not be
        // current in this launch.
        EXPECT_EQ(bought(SaveFile::ReadFile(SavePath()).walls), original);

        dm = Relaunch(TimeSpan::FromMinutes(1)); // the catalogue is whole again
        EXPECT_TRUE(dm->skinsAsset->list[5].isUnlocked);
        EXPECT_TRUE(dm->skinsAsset->list[7].isUnlocked);
        // The choice of wall comes back with the purchase, not just the ownership.
        EXPECT_EQ(dm->skinsAsset->Current(), &dm->skinsAsset->list[7]);
        EXPECT_TRUE(dm->carpetsAsset->list[3].isUnlocked);
        EXPECT_EQ(DataManager::UserData()->totalCoin(), 800);
        EXPECT_EQ(DataManager::UserData()->level, 12);
        DataManager::Save(false);
        EXPECT_EQ(bought(SaveFile::ReadFile(SavePath()).walls), original);
    }
}

namespace {

// What a folder holds under names starting with "GameData": kind, and bytes or link target.
std::map<std::string, std::string> SaveEntries(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // rfind with start position 0 can match just at the beginning, so this skips names that do
        // not start with GameData.
        if (name.rfind("GameData", 0) != 0) continue;
        // Links are tested first because is_directory follows them, and a link that points to
        // itself cannot be followed.
        if (e.is_symlink())
            out[name] = "link to " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            out[name] = "folder of " + std::to_string(std::distance(fs::directory_iterator(e.path()), {}));
        else
            out[name] = "file " + ReadBytes(e.path().string());
    }
    return out;
}

} // namespace

// A save the game cannot open is not a damaged one: it is left exactly as it is, nothing is
// written over it or kept aside, the log says so once and the player is told why.
TEST_F(DataManagerTest, ASaveThatCannotBeOpenedIsNeverWrittenOver) {
    // Each case builds its own obstacle at the save path and names the status it must be reported
    // with. The link in the last case points to its own name, so opening it never reaches a file.
    const struct {
        const char* name;
        FileReadStatus status;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"permission denied", FileReadStatus::Denied,
         [](const std::string& path) {
             GameData data;
             data.user->totalCoin(300);
             SaveFile::WriteFile(path, data);
             // The file is a valid save with 300 coins; only the permission stands in the way,
             // which is what separates it from a damaged one.
             fs::permissions(path, fs::perms::none);
         }},
        {"a folder", FileReadStatus::NotRegular,
         [](const std::string& path) {
             fs::create_directory(path);
             // A file inside makes the folder's contents part of the before and after comparison.
             std::ofstream(path + "/keep.txt") << "mine";
         }},
        {"a symbolic link loop", FileReadStatus::NotRegular,
         [](const std::string& path) { fs::create_symlink("GameData.gd", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewProcess(TimeSpan::FromMinutes(1));
        // Made after NewProcess, whose quit save could otherwise run into it or write over it.
        c.make(SavePath());
        const auto before = SaveEntries(dir_.path());
        {
            // Root opens files whatever their mode says, so the denied case needs that override
            // given up. The block limits this to the launch and the saves.
            PlainUser user;
            if (!user.ok()) GTEST_SKIP() << "root cannot give up its permission override here";
            if (c.status == FileReadStatus::Denied) {
                // Tries the open directly, so that an environment which ignores the mode fails
                // here and not in a misleading check further down.
                int fd = ::open(SavePath().c_str(), O_RDONLY);
                ASSERT_LT(fd, 0) << "the file is readable: the case is not made";
                ASSERT_EQ(errno, EACCES);
            }
            LogCapture log;
            Launch();
            EXPECT_TRUE(log.Contains("CreateData in "));
            DataManager::UserData()->totalCoin(50);
            // Five direct saves, a pause and a quit make seven occasions to write, and none of
            // them may touch the path or add to the log's problems.
            for (int i = 0; i < 5; ++i)
                DataManager::Save(true);
            engine().SendApplicationPause(true);
            engine().Step();
            DataManager::instance->OnApplicationQuit();

            int problems = 0;
            for (const LogLine& line : log.Lines())
                if (line.level >= LogLevel::Warning) ++problems;
            EXPECT_EQ(problems, 1);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadData] Error GameData: "));
            EXPECT_TRUE(log.Contains("this session is not saved"));
            EXPECT_FALSE(log.Contains("[SaveData]"));
            // The save is refused before the data is even converted, so blocked saves cost no
            // work.
            EXPECT_FALSE(log.Contains("ConvertData in "));
            auto blocked = DataManager::SavingBlocked();
            ASSERT_TRUE(blocked);
            EXPECT_EQ(blocked->status, c.status);
            // The player's message has to name the file that needs attention.
            EXPECT_NE(SaveNotice::Message().find(SavePath()), std::string::npos);
            EXPECT_FALSE(SaveNotice::Title().empty());
        }
        EXPECT_EQ(SaveEntries(dir_.path()), before);
        if (c.status == FileReadStatus::Denied) {
            // Without root the locked file reads as empty in both snapshots, so its contents are
            // checked here, once the owner may read it again.
            fs::permissions(SavePath(), fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(SaveFile::ReadFile(SavePath()).user->totalCoin(), 300);
        }
        // remove_all also clears the folder case, which is not empty, and removes the link itself
        // without following it.
        fs::remove_all(SavePath());
    }
}

// A data folder that refuses writes gives one error for the whole outage and retries with a
// growing pause; nothing in memory is lost, the quit save still tries, and one line says when
// saving works again.
TEST_F(DataManagerTest, AnUnwritableFolderIsRetriedWithBackOffAndReportedOnce) {
    double now = 1000;
    // Time for the retries comes from this variable, so 20 seconds pass without waiting. The
    // lambda refers to the local, and TearDown removes it.
    DataManager::retryClock = [&now] { return now; };
    Launch();
    DataManager::UserData()->totalCoin(10);
    DataManager::Save(false);
    const std::string before = ReadBytes(SavePath());
    {
        PlainUser user;
        if (!user.ok()) GTEST_SKIP() << "root cannot give up its permission override here";
        // Reading and entering stay allowed, so the old save can still be compared, but no new
        // name can be created in the folder.
        fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
        ASSERT_LT(::open((dir_.path() + "/probe").c_str(), O_WRONLY | O_CREAT, 0600), 0)
            << "the folder is writable: the case is not made";

        LogCapture log;
        DataManager::UserData()->totalCoin(20);
        // The pauses double: tries at 0, 1, 3, 7 and 15 s are 1, 2, 4 and 8 s apart, and the next
        // falls after the loop ends. The other 75 calls return without converting anything.
        for (int i = 0; i < 80; ++i) { // 20 seconds of saves asked four times a second
            DataManager::Save(false);
            engine().Step();
            now += 0.25;
        }
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[SaveData] Exception: GameData "));
        EXPECT_EQ(log.Count("ConvertData in "), 5); // at 0, 1, 3, 7 and 15 s
        EXPECT_TRUE(DataManager::RetryingSave());
        EXPECT_EQ(ReadBytes(SavePath()), before);
        // The change made during the outage stays in memory and is what the later retry writes.
        EXPECT_EQ(DataManager::UserData()->totalCoin(), 20);

        DataManager::instance->OnApplicationQuit(); // tries at once, pause or not
        // A quit is the last chance to save, so it does not wait for the back-off. It fails too,
        // but belongs to the same outage and adds no second error.
        EXPECT_EQ(log.Count("ConvertData in "), 6);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);

        fs::permissions(dir_.path(), fs::perms::owner_all);
        // A minute is longer than the current pause, so the retry is due. No Save is called here:
        // the step alone has to set it off.
        now += 60;
        engine().Step(); // the pending retry
        EXPECT_EQ(log.Count("[SaveData] Saving works again: GameData"), 1);
        EXPECT_FALSE(DataManager::RetryingSave());
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    fs::permissions(dir_.path(), fs::perms::owner_all);
    // The file ends with the 20 coins set while the folder was closed, not the 10 from before.
    EXPECT_EQ(SaveFile::ReadFile(SavePath()).user->totalCoin(), 20);
}
