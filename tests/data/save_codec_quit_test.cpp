// Saves written off the frame when the game quits with one still on its way: the file on disk is
// whole and holds the latest data, whether or not the quit saves as well.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/GameObject.h"
#include "engine/time/SystemClock.h"
#include "game/data/DataManager.h"
#include "game/data/SaveFile.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

class SaveQuitTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        SystemClock::Set(DateTime(2026, 5, 1, 10, 0, 0, DateTimeKind::Utc));
        Fresh();
    }
    void TearDown() override {
        DataManager::Unload();
        SystemClock::UseRealClock();
    }
    void Fresh() {
        DataManager::Unload();
        SaveFile::ForgetUnreadable();
    }
    std::string SavePath() const { return (fs::path(dir_.path()) / "GameData.gd").string(); }
};

} // namespace

TEST_F(SaveQuitTest, ASaveOnItsWayWhenTheGameQuitsLandsWholeWithTheLatestData) {
    // Items no catalogue lists stay in the save as they are: enough of them to make the file
    // large, so that the write is still going when the game quits.
    constexpr size_t Extra = 10000;
    struct Case {
        bool saveOnQuit;
        int32_t coinsOnDisk;
    } cases[] = {{false, 222}, {true, 333}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveOnQuit ? "the quit saves" : "the quit does not save");
        fs::remove(SavePath());
        DataManager* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        DataManager::Load();
        dm->saveOnQuit = c.saveOnQuit;
        for (size_t i = 0; i < Extra; ++i) {
            SaveData item;
            item.id = "lost_wall_" + std::to_string(i);
            DataManager::gameData()->walls.push_back(item);
        }
        DataManager::UserData()->totalCoin(111);
        DataManager::SaveInBackground();
        DataManager::UserData()->totalCoin(222);
        DataManager::SaveInBackground();
        DataManager::UserData()->totalCoin(333);

        Restart(); // the game quits
        Fresh();

        GameData onDisk = SaveFile::ReadFile(SavePath());
        ASSERT_TRUE(onDisk.user);
        EXPECT_EQ(onDisk.user->totalCoin(), c.coinsOnDisk);
        size_t lost = 0;
        for (const SaveData& item : onDisk.walls)
            lost += item.id && item.id->starts_with("lost_wall_");
        EXPECT_EQ(lost, Extra);
        // Nothing half-written is left beside it.
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            EXPECT_EQ(entry.path().filename().string().find("GameData.gd."), std::string::npos)
                << entry.path();
        engine().Step();
    }
}
