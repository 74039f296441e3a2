// Ten game minutes of the built-in player: it plays through menus, runs, pauses and results with
// the player's own inputs, and the game ends in a state that hangs together.
#include <random>
#include <vector>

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

// The planner leaves out objects too far from the way to a place; its choice must stay bit for
// bit the one of weighing every object at every place, which this reference does.
float ChooseByWeighingAll(const DodgePlanner& p, float playerX, float reachY, float range,
                          const std::vector<DodgePlanner::Faller>& fallers, bool wantHeart) {
    struct Window {
        float x, reach[3], weight;
        bool heart;
    };
    std::vector<Window> soon;
    for (const auto& f : fallers) {
        if ((f.heart && !wantHeart) || f.y < reachY - p.bodyHeight) continue;
        const float from = p.TimeToReach(f, reachY);
        if (from > p.horizon) continue;
        const float to = p.TimeToReach(f, reachY - p.bodyHeight);
        soon.push_back({f.x,
                        {p.walkSpeed * from, p.walkSpeed * ((from + to) / 2), p.walkSpeed * to},
                        10.0f / (from + 0.15f),
                        f.heart});
    }
    if (soon.empty()) return playerX;
    auto cost = [&](float target) {
        const float distance = std::abs(target - playerX);
        const float dir = target < playerX ? -1.0f : 1.0f;
        float c = distance * 0.05f + std::abs(target) * 0.02f;
        for (const Window& w : soon) {
            float gap = 1e9f;
            for (float reach : w.reach)
                gap = std::min(gap, std::abs(playerX + dir * std::min(distance, reach) - w.x));
            if (w.heart) {
                if (gap < p.heartReach) c -= 2.0f;
            } else if (gap < p.hitHalfWidth) {
                c += w.weight * (1.0f + (p.hitHalfWidth - gap));
            }
        }
        return c;
    };
    float best = playerX, bestCost = cost(playerX);
    for (float x = -range; x <= range + 1e-4f; x += p.step) {
        const float c = cost(x);
        if (c < bestCost - 1e-3f) best = x, bestCost = c;
    }
    return std::clamp(best, -range, range);
}

TEST(DodgePlanner, ChoosesAsWeighingEveryObjectEverywhereWould) {
    DodgePlanner planner;
    std::mt19937 rng(7);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int moved = 0;
    for (int scene = 0; scene < 3000; ++scene) {
        std::vector<DodgePlanner::Faller> fallers(static_cast<size_t>(uniform(0, 14)));
        for (auto& f : fallers)
            f = {uniform(-3, 3), uniform(-1, 9), uniform(-12, 0), uniform(0, 1) < 0.15f};
        const float playerX = uniform(-2.6f, 2.6f);
        const bool wantHeart = scene % 2 == 0;
        const float chosen = planner.ChooseTarget(playerX, 0.7f, 2.6f, fallers, wantHeart);
        ASSERT_EQ(chosen, ChooseByWeighingAll(planner, playerX, 0.7f, 2.6f, fallers, wantHeart)) << scene;
        moved += chosen != playerX;
    }
    EXPECT_GT(moved, 300) << "the scenes make it move";
}

} // namespace
