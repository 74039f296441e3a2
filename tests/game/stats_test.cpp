// The play counters kept in step with the game state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/core/GameStateManager.h"
#include "game/core/MainThreadDispatcher.h"
#include "game/data/DataManager.h"
#include "support/engine_fixture.h"

namespace {

// Moves the game through its states and checks the counters that the statistics manager keeps in
// the user data. The managers are built in the constructor, with the saved data loaded before the
// statistics manager is added. Win and Lose walk a whole round from Play back to Idle, so a test
// can chain them. selectedLevel is static and uses -1 for no replay, so it is reset on both sides
// of each test.
class Statistics : public EngineFixture {
  protected:
    Statistics() {
        GameObject* root = GameObject::Create("Managers");
        root->AddComponent<GameStateManager>();
        root->AddComponent<MainThreadDispatcher>();
        root->AddComponent<DataManager>();
        DataManager::Load();
        DataManager::selectedLevel = -1;
        root->AddComponent<GameStatisticsManager>();
        // Fetched after Load, so that it points to the user data in use during the test.
        user = DataManager::UserData();
    }
    ~Statistics() override { DataManager::selectedLevel = -1; }

    // Passes through WaitComplete as a real round does and ends in Idle, ready for the next Play.
    void Win() {
        GameStateManager::Play();
        GameStateManager::WaitComplete();
        GameStateManager::Complete();
        GameStateManager::Idle();
    }
    void Lose() {
        GameStateManager::Play();
        GameStateManager::WaitGameOver();
        GameStateManager::GameOver();
        GameStateManager::Idle();
    }

    UserData* user = nullptr;
};

TEST_F(Statistics, StreaksFollowWinsAndLosses) {
    struct Step {
        bool win;
        int winStreak, loseStreak;
    };
    // Each row is one round and the streaks after it. A win clears the losing streak and a loss
    // the winning one, so win, win, loss gives 1/0, 2/0, 0/1.
    const std::vector<Step> steps = {{true, 1, 0}, {true, 2, 0},  {false, 0, 1},
                                     {true, 1, 0}, {false, 0, 1}, {false, 0, 2}};
    int wins = 0;
    for (const Step& s : steps) {
        s.win ? Win() : Lose();
        wins += s.win;
        EXPECT_EQ(user->WinStreak(), s.winStreak);
        EXPECT_EQ(user->LoseStreak(), s.loseStreak);
        // Set anew by each round: a win leaves 1000 and a loss 0, so nothing adds up across
        // rounds.
        EXPECT_EQ(GameStatisticsManager::goldEarn, s.win ? 1000 : 0);
    }
    EXPECT_EQ(user->TotalWin(), wins);
    EXPECT_EQ(user->TotalPlay(), static_cast<int64_t>(steps.size()));
}

TEST_F(Statistics, EveryEntryToPlayCountsAndPlayTimeIsAddedAtTheEnd) {
    const int64_t before = user->TotalTimePlay();
    GameStateManager::Play();
    engine().StepSeconds(3.5);
    GameStateManager::Pause();
    GameStateManager::Play(); // a resume counts too, and starts the play clock again
    EXPECT_EQ(user->TotalPlay(), 2);
    engine().StepSeconds(2.2);
    GameStateManager::WaitGameOver();
    GameStateManager::GameOver();
    // Only the 2.2 s since the last entry to Play count, cut to whole seconds. The 3.5 s before
    // the pause are dropped; together they would have given 5.
    EXPECT_EQ(user->TotalTimePlay(), before + 2);
}

TEST_F(Statistics, AWonLevelMovesTheFrontierOrTheReplayedLevel) {
    user->level = 4;
    Win();
    // With no replay chosen, a win moves the player's own level on from 4 to 5.
    EXPECT_EQ(user->level, 5);
    EXPECT_EQ(DataManager::selectedLevel, -1);

    DataManager::selectedLevel = 2; // replaying a level two below the frontier
    Win();
    EXPECT_EQ(DataManager::selectedLevel, 3);
    EXPECT_EQ(user->level, 5);
    Win();
    EXPECT_EQ(DataManager::selectedLevel, 4);
    // The next level would be 5, equal to the player's level, so the replay ends with -1 and the
    // level itself does not move.
    Win(); // the replay catches up with the frontier
    EXPECT_EQ(DataManager::selectedLevel, -1);
    EXPECT_EQ(user->level, 5);
}

TEST_F(Statistics, ScoreAndPerfectAnnounceOnlyNewValues) {
    std::vector<int> seen;
    GameStatisticsManager::OnScoreChanged.Add({this, [&seen](int v) { seen.push_back(v); }});
    GameStatisticsManager::Score(12);
    GameStatisticsManager::Score(12);
    GameStatisticsManager::Score(3);
    // The handler refers to the local vector, so it is taken off before the test ends.
    GameStatisticsManager::OnScoreChanged.Clear();
    // The repeated 12 is silent, while the lower 3 is announced: any change counts, not only a
    // rise.
    EXPECT_EQ(seen, (std::vector<int>{12, 3}));
    EXPECT_EQ(GameStatisticsManager::Score(), 3);
}

TEST(StatisticsLaunch, ValuesStartOverWithANewRun) {
    TempDir dir;
    {
        // The inner scope destroys this engine before the second one is made, as two runs of the
        // game would.
        Engine engine(TestEngineOptions(dir.path()));
        GameObject::Create("Stats")->AddComponent<GameStatisticsManager>();
        GameStatisticsManager::goldEarn = 0;
        GameStatisticsManager::Score(99);
    }
    Engine engine(TestEngineOptions(dir.path()));
    GameObject::Create("Stats")->AddComponent<GameStatisticsManager>();
    // The static values are still in the same process, so the 0 and 99 set above would show here
    // if a new run did not reset them.
    EXPECT_EQ(GameStatisticsManager::goldEarn, 50);
    EXPECT_EQ(GameStatisticsManager::Score(), -1);
    EXPECT_EQ(GameStatisticsManager::Perfect(), -1);
}

} // namespace
