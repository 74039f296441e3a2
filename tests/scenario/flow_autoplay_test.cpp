// Ten game minutes of the built-in player: it plays through menus, runs, pauses and results with
// the player's own inputs, and the game ends in a state that hangs together.
#include <nlohmann/json.hpp>

#include "engine/physics/Rigidbody2D.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/DodgePlanner.h"
#include "game/autoplay/PlayReport.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "scenario/flow_fixture.h"

namespace {

TEST_F(GameFlow, TenMinutesOfAutoplayEndInAConsistentState) {
    LaunchAutoplay(11);
    int pauses = 0, menus = 0;
    GameState last = State();
    while (Time::time() < 600) {
        engine->Step();
        const GameState now = State();
        if (now != last) {
            pauses += now == GameState::Pause;
            menus += now == GameState::Idle;
            last = now;
        }
        ASSERT_LE(SceneManager::sceneCount(), 2);
    }
    const nlohmann::json report = engine->BuildReport();
    EXPECT_GE(report["runs"].get<int>(), 2);
    EXPECT_GE(report["levelsCompleted"].get<int>(), 1);
    EXPECT_GE(report["deaths"].get<int>(), 1);
    EXPECT_LE(report["deaths"].get<int>(), report["runs"].get<int>());
    EXPECT_LE(report["bestSurvivalSeconds"].get<double>(), report["totalSurvivalSeconds"].get<double>());
    EXPECT_GT(report["bestSurvivalSeconds"].get<double>(), 4);
    EXPECT_GE(report["coins"].get<int>(), 0);
    EXPECT_GE(pauses, 1);
    EXPECT_GE(menus, 2);
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);

    // Whatever the last state, the screens and the clock agree with it.
    const GameState state = State();
    EXPECT_EQ(report["state"].get<std::string>().empty(), false);
    EXPECT_EQ(Time::timeScale(), state == GameState::Pause ? 0.0f : 1.0f);
    auto shown = [](const UIAnimation* a) { return a && a->gameObject().activeInHierarchy(); };
    if (state == GameState::Play) {
        EXPECT_TRUE(shown(Flow().inGameScreen->anim.get()));
        EXPECT_FALSE(shown(Flow().gameOverScreen->anim.get()));
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "3_Battle");
    }
    if (state == GameState::Idle) {
        EXPECT_TRUE(shown(Flow().mainScreen->anim.get()));
    }
    if (state == GameState::Pause) {
        EXPECT_TRUE(shown(Flow().pauseScreen->anim.get()));
    }
}

TEST(DodgePlanner, StepsAsideFromWhatFallsOnItAndTowardsAHeart) {
    DodgePlanner planner;
    // A meteorite right above, half a second away: anywhere clear of it will do.
    float target = planner.ChooseTarget(0, 0.7f, 2.6f, {{0.1f, 5, -8, false}}, false);
    EXPECT_GT(std::abs(target - 0.1f), planner.hitHalfWidth);
    // Far away or already gone: stay.
    EXPECT_EQ(planner.ChooseTarget(0.5f, 0.7f, 2.6f, {{2.4f, 5, -8, false}, {0, 0.2f, -8, false}}, false),
              0.5f);
    // A heart is worth walking to when a life is missing, and only then.
    target = planner.ChooseTarget(-1, 0.7f, 2.6f, {{1.5f, 6, -3, true}}, true);
    EXPECT_NEAR(target, 1.5f, planner.heartReach);
    EXPECT_EQ(planner.ChooseTarget(-1, 0.7f, 2.6f, {{1.5f, 6, -3, true}}, false), -1);
    // Boxed in at the edge by two meteorites: it picks the gap between them, not the edge.
    target = planner.ChooseTarget(2.4f, 0.7f, 2.6f, {{2.4f, 3, -8, false}, {0.2f, 3, -8, false}}, false);
    EXPECT_GT(std::abs(target - 2.4f), planner.hitHalfWidth);
    EXPECT_GT(std::abs(target - 0.2f), planner.hitHalfWidth);
}

} // namespace
