/*
 * Runs the engine frame by frame to check scene loading, the fixed update rate and stored
 * preferences. The fixture registers a builder for the scene "Level", whose one object counts its
 * own destruction, so a test can tell an unloaded copy from a live one. A load or unload of that
 * scene is only requested by the call and takes effect in a later step, so results are read after
 * stepping. The preference tests write values, restart the engine and read them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/PlayerPrefs.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "support/engine_fixture.h"

namespace {
class Marker : public Component {
  public:
    // Static, so the count carries over from one test to the next within the process.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};
} // namespace

class SceneTest : public EngineFixture {
  protected:
    void SetUp() override {
        SceneManager::RegisterBuilder(
            "Level", [](Scene&) { GameObject::Create("level-object")->AddComponent<Marker>(); });
        engine().Step();
        // Reset last, so destructions counted during an earlier test do not leak into this one.
        Marker::destroyed = 0;
    }
};

TEST_F(SceneTest, AdditiveLoadAndUnloadCompleteInALaterFrame) {
    std::vector<std::string> loaded, unloaded;
    // The delegates are kept in variables because the same ones must be passed to -= at the end.
    // They capture the two local vectors by reference, so they have to be removed before the test
    // returns.
    auto onLoaded = Delegate<void(Scene*, LoadSceneMode)>(
        this, [&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
    auto onUnloaded = Delegate<void(Scene*)>(this, [&](Scene* s) { unloaded.push_back(s->name()); });
    SceneManager::sceneLoaded += onLoaded;
    SceneManager::sceneUnloaded += onUnloaded;

    auto op = SceneManager::LoadSceneAsync("Level");
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("level-object"), nullptr);
    engine().Step();
    EXPECT_TRUE(op->isDone());
    ASSERT_NE(GameObject::Find("level-object"), nullptr);
    EXPECT_EQ(GameObject::Find("level-object")->scene()->name(), "Level");
    // TestRoot plus the added Level.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "TestRoot")
        << "an additive load leaves the active scene";

    auto un = SceneManager::UnloadSceneAsync("Level");
    EXPECT_FALSE(un->isDone());
    engine().Step();
    EXPECT_TRUE(un->isDone());
    EXPECT_EQ(GameObject::Find("level-object"), nullptr);
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level"}));
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Level"}));
    SceneManager::sceneLoaded -= onLoaded;
    SceneManager::sceneUnloaded -= onUnloaded;
}

TEST_F(SceneTest, RootNeverUnloadsAndPersistentObjectsSurviveASingleLoad) {
    // Index 0 is the root scene. The refused request comes back already done, with no step in
    // between.
    auto op = SceneManager::UnloadSceneAsync(SceneManager::GetSceneAt(0));
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);

    GameObject* keep = GameObject::Create("keeper");
    DontDestroyOnLoad(keep);
    SceneManager::LoadSceneAsync("Level");
    engine().Step();
    SceneManager::LoadSceneAsync("Level", LoadSceneMode::Single);
    engine().Step();
    // The single load replaces the additive copy, which raises the count to 1. The new copy is
    // still alive, so 2 would mean that it had been destroyed too.
    EXPECT_EQ(Marker::destroyed, 1) << "the first copy went away";
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "TestRoot");
}

TEST_F(SceneTest, UnknownSceneFailsWithAMessage) {
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    // A failed request is done at once, so code waiting on it does not hang.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(SceneTest, FixedStepsFollowScaledTime) {
    struct Steps : Component {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto* s = GameObject::Create("s")->AddComponent<Steps>();
    engine().Step();
    // Drops the steps of the first frame. One second then gives about 50, that is 0.02 s each, and
    // the tolerance of 1 covers a step falling just across a frame border.
    s->n = 0;
    engine().StepSeconds(1.0);
    EXPECT_NEAR(s->n, 50, 1);
    Time::timeScale(0);
    s->n = 0;
    engine().StepFrames(60);
    EXPECT_EQ(s->n, 0);
}

TEST_F(SceneTest, PrefsSurviveARestart) {
    PlayerPrefs::SetInt("BtnSound", 0);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("localize", "vi");
    engine().Step(); // saved at the end of the frame
    Restart();
    // The fallback 1 differs from the stored 0, so a lost value would show.
    EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 1), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("localize"), "vi");
    EXPECT_EQ(PlayerPrefs::GetInt("localize", 7), 7) << "a text is not an int";
    EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath() + ".tmp"));
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("BtnSound"));
}

TEST_F(SceneTest, CorruptPrefsStartEmptyWithAnError) {
    // The stream on the next line is a temporary, destroyed within its block, so the broken text
    // is flushed before Reload reads the file.
    PlayerPrefs::Save();
    { std::ofstream(PlayerPrefs::FilePath()) << "{not json"; }
    LogCapture log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("x", 3), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "prefs.json"));
}
