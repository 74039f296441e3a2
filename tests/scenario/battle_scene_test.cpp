// The developer scene "battle": the real battle scene with its art, physics, audio and the
// stand-in for the HUD, run for half a minute of game time and drawn offscreen.
#include <cstdlib>
#include <filesystem>

#include "content/battle/BattleContent.h"
#include "content/battle/BattlePrefabs.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Png.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"
#include "game/core/EventDispatcher.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/InputManager.h"
#include "game/gameplay/PlayerController.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Screenshots go to $STARFALL_SHOT_DIR when set (to look at them), else to the test's folder.
std::string ShotDir(const std::string& fallback) {
    // An unset variable gives null and a set but blank one gives an empty string; both fall back
    // to the test's own folder.
    const char* dir = std::getenv("STARFALL_SHOT_DIR");
    return dir && *dir ? dir : fallback;
}

class BattleScene : public ::testing::Test {
  protected:
    // Boots the developer scene with every runtime system, screenshots at the given game seconds.
    void Boot(std::vector<std::pair<std::string, double>> screenshots) {
        // The content is registered and every system attached before Boot runs, because Boot
        // brings up the scene named in `extraScene`.
        RegisterBattleContent();
        EngineOptions o = TestEngineOptions(dir.path());
        o.extraScene = "battle";
        for (auto& [name, at] : screenshots)
            o.screenshots.push_back({shots + "/" + name, at});
        engine = std::make_unique<Engine>(o);
        InstallPhysics(*engine);
        InstallRendering(*engine);
        InstallUI(*engine);
        // The engine gets only the address of this fixture member and does not own it, so TearDown
        // has to take it out again.
        engine->AddSystem(&audio);
        engine->Boot();
        engine->StepUntil([] { return GameObject::Find("GamePlayManager") != nullptr; }, 60);
        gm = GameObject::Find("GamePlayManager")->GetComponent<GamePlayManager>();
        ASSERT_NE(gm, nullptr);
    }
    // Order matters: audio leaves while the engine still exists, the engine goes next, and the
    // player data is unloaded last so the following test does not inherit it. The engine is null
    // if Boot never got as far as creating it.
    void TearDown() override {
        if (engine) engine->RemoveSystem(&audio);
        engine.reset();
        DataManager::Unload();
    }

    // Members initialise in declaration order: `shots` reads `dir`, so `dir` must stay above it.
    // `audio` stands above `engine` so that it is also destroyed after it.
    TempDir dir;
    std::string shots = ShotDir(dir.path());
    AudioSystem audio{true};
    std::unique_ptr<Engine> engine;
    GamePlayManager* gm = nullptr;
};

TEST_F(BattleScene, DeveloperSceneRunsTheCoreLoopAndDraws) {
    Boot({{"battle_5s.png", 5.0}, {"battle_30s.png", 30.0}});
    ASSERT_NE(InputManager::instance.get(), nullptr);

    engine->StepSeconds(5.5);
    ASSERT_TRUE(gm->_playerClone);
    EXPECT_TRUE(gm->isGameBegun);
    // Spawned objects are counted per prefab, so the total is summed over every meteor kind; which
    // kinds have fallen by now does not matter.
    int falling = 0;
    for (const PrefabPtr& m : BattlePrefabs::Get().meteors)
        falling += ObjectPool::CountSpawned(m);
    EXPECT_GT(falling, 0);
    EXPECT_TRUE(fs::exists(shots + "/battle_5s.png"));

    // 5.5 + 25 makes at least 30.5 seconds, just past the second screenshot at 30.
    engine->StepSeconds(25);
    EXPECT_TRUE(fs::exists(shots + "/battle_30s.png"));
    // The range is measured from the centre to either side, hence the absolute value.
    const float x = gm->_playerClone->transform().position().x;
    EXPECT_LE(std::abs(x), gm->_playerClone->moveRange);
}

TEST_F(BattleScene, LevelCompletionScrollsToTheNextSectionAndChangesSkin) {
    // Experience is granted at about 3.0 seconds. The first shot at 4.5 falls inside the 3.2
    // second wait for the scroll, and the second at 7.0 falls in the last second stepped, after
    // the new section has settled at about 6.3.
    Boot({{"battle_scroll.png", 4.5}, {"battle_level1.png", 7.0}});
    engine->StepUntil([&] { return gm->_playerClone.get() != nullptr; }, 600);
    ASSERT_TRUE(gm->_playerClone);
    engine->StepUntil([] { return Time::time() >= 3.0; });
    DataManager::UserData()->totalExp(50); // the HUD stand-in completes level 1
    engine->StepSeconds(0.1);
    EXPECT_TRUE(gm->isComplete);
    engine->StepSeconds(3.2);
    EXPECT_FALSE(gm->isComplete);
    // Only the first five characters are compared, so the rest of the map's name is free to vary.
    std::string shown = gm->bgCurrent->GetChild(0)->gameObject().name();
    EXPECT_EQ(shown.substr(0, 5), "Map_1");
    auto* skeleton = gm->_playerClone->gameObject().GetComponentInChildren<SkeletonAnimation>();
    EXPECT_EQ(skeleton->skinName(), "B1");
    // No frame is stepped between the event and the count, so the heart has to be spawned while
    // the event is being posted.
    EventDispatcher::Instance()->PostEvent<EventID::OnSpawnBuff>();
    EXPECT_EQ(ObjectPool::CountSpawned(BattlePrefabs::Get().heart), 1);
    engine->StepSeconds(1);
}

} // namespace
