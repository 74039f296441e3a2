// The scene swap next to the root scene and the loading screen's progress bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/SceneHelper.h"
#include "game/flow/UILoadGame.h"
#include "support/engine_fixture.h"

namespace {

// Fixture for swapping scenes beside the root scene. Each registered builder puts one object named
// after its scene into it, so a test can tell by GameObject::Find whose content is alive, while
// the two handlers log loads and unloads in the order they arrive.
class SceneSwap : public EngineFixture {
  protected:
    void SetUp() override {
        for (const char* name : {"2_Idle", "3_Battle"})
            SceneManager::RegisterBuilder(
                name, [name](Scene&) { GameObject::Create(std::string(name) + "_Content"); });
        engine().Step(); // the (empty) root scene
        helper = GameObject::Create("SceneHelper")->AddComponent<SceneHelper>();
        SceneManager::sceneLoaded.Add({this, &SceneSwap::Loaded});
        SceneManager::sceneUnloaded.Add({this, &SceneSwap::Unloaded});
    }
    // The scene events are static and outlive the fixture, so the handlers must be removed with
    // the same object and method pairs; otherwise a later test would call into a destroyed
    // fixture.
    void TearDown() override {
        SceneManager::sceneLoaded.Remove({this, &SceneSwap::Loaded});
        SceneManager::sceneUnloaded.Remove({this, &SceneSwap::Unloaded});
    }
    void Loaded(Scene* s, LoadSceneMode) { events.push_back("loaded " + s->name()); }
    void Unloaded(Scene* s) { events.push_back("unloaded " + s->name()); }
    // Steps until the swap is over, checking on the way that never more than one scene was swapped in.
    void Finish(const SceneSwapOperationPtr& op) {
        // The 120 steps are a limit so that a stuck swap fails the assertion below instead of
        // hanging. The count may reach 2: the root plus one swapped-in scene.
        for (int i = 0; i < 120 && !op->isDone(); ++i) {
            engine().Step();
            EXPECT_LE(SceneManager::sceneCount(), 2);
        }
        ASSERT_TRUE(op->isDone());
    }

    SceneHelper* helper = nullptr;
    std::vector<std::string> events;
};

TEST_F(SceneSwap, TheBattleReplacesTheMenuAndBecomesActive) {
    Finish(SceneHelper::DoLoadSceneAsync("2_Idle"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "2_Idle");

    // Drops the events of the first swap, so the comparison below sees the second one alone and
    // proves that the old scene is unloaded before the new one is loaded.
    events.clear();
    Finish(SceneHelper::DoLoadSceneAsync("3_Battle"));
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded 2_Idle", "loaded 3_Battle"}));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "3_Battle");
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "3_Battle");
    EXPECT_FALSE(GameObject::Find("2_Idle_Content"));
    EXPECT_TRUE(GameObject::Find("3_Battle_Content"));
}

TEST_F(SceneSwap, IsLoadedComesOneFrameAfterTheLoad) {
    auto op = SceneHelper::DoLoadSceneAsync("2_Idle");
    // Nothing was swapped in before, so the first event is the load of 2_Idle. The loop ends right
    // after the step that recorded it, which is the one frame where isLoaded must still be false.
    while (events.empty())
        engine().Step();
    EXPECT_FALSE(SceneHelper::isLoaded());
    engine().Step();
    EXPECT_TRUE(SceneHelper::isLoaded());
    Finish(op);
}

TEST_F(SceneSwap, TwoSwapsAskedTogetherLeaveOnlyTheLaterScene) {
    auto first = SceneHelper::DoLoadSceneAsync("2_Idle");
    auto second = SceneHelper::DoLoadSceneAsync("3_Battle");
    // Only the second operation is waited for; the first must be done by then too, and a count of
    // 2 shows that 2_Idle did not stay beside 3_Battle.
    Finish(second);
    EXPECT_TRUE(first->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "3_Battle");
}

class LoadingBar : public EngineFixture {
  protected:
    // Builds the loading screen by hand with the four widgets it writes to. Progress is static and
    // survives from test to test, hence the reset at the end.
    LoadingBar() {
        GameObject* screen = GameObject::CreateUI("UILoadGame");
        load = screen->AddComponent<UILoadGame>();
        load->imageTimer = GameObject::CreateUI("Fill", screen)->AddComponent<Image>();
        load->percentLabel = GameObject::CreateUI("Percent", screen)->AddComponent<Text>();
        load->statusLabel = GameObject::CreateUI("Status", screen)->AddComponent<Text>();
        load->processSlider = GameObject::CreateUI("Slider", screen)->AddComponent<Slider>();
        UILoadGame::ResetView();
    }
    UILoadGame* load = nullptr;
};

TEST_F(LoadingBar, ProgressPercentAndStatus) {
    struct Case {
        float from, start, end, process;
        std::string status;
        float progress;
        std::string percent, statusShown;
    };
    // A process of 0 or more is a fraction of the way from start to end: 0.5 + (1 - 0.5) * 0.5 =
    // 0.75. With -1 the bar moves on by 0.03 from where it stood, 0.2 to 0.23. An empty status
    // shows the default text.
    const Case cases[] = {
        {0, 0, 1, 0.5f, "", 0.5f, "50", "Processing... please wait!"},
        {0.2f, 0, 1, -1, "Loading", 0.23f, "23", "Loading"},
        // The automatic step reaches the end, but the number stops at what it showed.
        {0.97f, 0, 1, -1, "", 1.0f, "97", "Processing... please wait!"},
        {0, 0.5f, 1, 0.5f, "x", 0.75f, "75", "x"},
    };
    for (const Case& c : cases) {
        UILoadGame::ResetView();
        // Over the range 0 to 1 the fraction is the progress itself, so this call puts the bar at
        // the case's starting point.
        UILoadGame::Process(0, 1, c.from, "");
        UILoadGame::Process(c.start, c.end, c.process, c.status);
        EXPECT_FLOAT_EQ(UILoadGame::currentProcess, c.progress) << c.from << " " << c.process;
        EXPECT_FLOAT_EQ(load->imageTimer->fillAmount, c.progress);
        EXPECT_FLOAT_EQ(load->processSlider->value(), c.progress);
        EXPECT_EQ(load->percentLabel->text, c.percent) << c.from << " " << c.process;
        EXPECT_EQ(load->statusLabel->text, c.statusShown);
    }
}

TEST_F(LoadingBar, ANegativeResultChangesNothingAndResetClearsTheView) {
    UILoadGame::Process(0, 1, 0.4f, "half");
    // 0 + (-1 - 0) * 1 gives -1, and a negative result is dropped whole: the status stays "half"
    // too, although an empty one would otherwise bring up the default text.
    UILoadGame::Process(0, -1, 1, "");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.4f);
    EXPECT_EQ(load->statusLabel->text, "half");
    UILoadGame::ResetView();
    EXPECT_EQ(UILoadGame::currentProcess, 0);
    EXPECT_EQ(load->percentLabel->text, "0");
    EXPECT_EQ(load->statusLabel->text, "");
    EXPECT_EQ(load->imageTimer->fillAmount, 0);
}

TEST(LoadingBarAlone, ProgressAdvancesWithoutAScreen) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    UILoadGame::ResetView();
    // At 0.03 a call, 34 calls pass 1, so 40 leave room for rounding and still end the loop if
    // progress stalls.
    for (int i = 0; i < 40 && UILoadGame::currentProcess < 1; ++i)
        UILoadGame::Process(0, 1, -1, "");
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
}

} // namespace
