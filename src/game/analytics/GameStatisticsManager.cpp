/*
 * Turns game state changes into saved play counters. Awake subscribes to the state event, and
 * OnGameStateChanged passes the new state on to Handle, which updates the user data. The two
 * waiting states move streaks, level progress and the coin reward; the final states add the play
 * time measured since Play was entered. The clock and the reward values are shared by the whole
 * process.
 */
#include "game/analytics/GameStatisticsManager.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/time/SystemClock.h"
#include "engine/time/Time.h"
#include "game/core/GameStateManager.h"
#include "game/core/RuntimeSession.h"
#include "game/data/DataManager.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/manager/UIManager.h"

namespace {
// Durations are measured from startRealtime, not from the calendar start, so adjusting the system
// clock during a play does not change the time counted.
struct PlayClock {
    uint64_t session = 0;
    DateTime start;
    double startRealtime = 0;
};
PlayClock& Clock() {
    static PlayClock clock;
    return clock;
}
} // namespace

void GameStatisticsManager::Awake() {
    PlayClock& clock = Clock();
    // A component created again in the same run keeps the running values. The reset writes the
    // fields directly, so no event is raised, and -1 makes a first Score(0) count as a change.
    if (clock.session != RuntimeSession::Current()) {
        clock = PlayClock{RuntimeSession::Current(), SystemClock::Now(), Time::realtimeSinceStartup()};
        goldEarn = 50;
        gemEarn = 0;
        score = -1;
        perfect = -1;
    }
    stateChanged_ = GameStateManager::OnStateChanged.Subscribe(
        StateDelegate(this, &GameStatisticsManager::OnGameStateChanged));
}

void GameStatisticsManager::OnDestroy() {
    // Kept for the whole application; a destroyed one (shutdown) must not be called again.
    stateChanged_.Reset();
}

void GameStatisticsManager::Score(int32_t value) {
    if (score == value) return;
    score = value;
    OnScoreChanged.Invoke(value);
}

void GameStatisticsManager::Perfect(int32_t value) {
    if (perfect == value) return;
    perfect = value;
    OnPerfectChanged.Invoke(value);
}

DateTime GameStatisticsManager::TimePlayInGameStart() {
    return Clock().start;
}

void GameStatisticsManager::TimePlayInGameStart(DateTime value) {
    Clock().start = value;
    Clock().startRealtime = Time::realtimeSinceStartup();
}

int64_t GameStatisticsManager::TimePlayInGameEnd() {
    // Rounded down: 12.9 seconds count as 12.
    return static_cast<int64_t>(std::floor(Time::realtimeSinceStartup() - Clock().startRealtime));
}

void GameStatisticsManager::OnGameStateChanged(GameState current, GameState, const GameStateData&) {
    try {
        Handle(current);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void GameStatisticsManager::Handle(GameState current) {
    // May be null; the counting states then return before changing anything, while Idle and Init
    // do not need it.
    UserData* user = DataManager::UserData();
    switch (current) {
    case GameState::Idle:
        DebugMode::UpdateWinLose();
        break;
    case GameState::Init:
        UIManager::DelScreenShot();
        break;
    case GameState::Play:
        if (!user) return;
        user->TotalPlay(user->TotalPlay() + 1);
        TimePlayInGameStart(SystemClock::Now());
        break;
    case GameState::WaitGameOver:
        if (!user) return;
        // A loss ends a winning streak: 3 wins and 0 losses become 0 and 1. WaitComplete mirrors
        // this.
        if (user->WinStreak() > 0) {
            user->LoseStreak(0);
            user->WinStreak(0);
        }
        user->LoseStreak(user->LoseStreak() + 1);
        goldEarn = 0;
        DebugMode::UpdateWinLose();
        break;
    case GameState::GameOver:
        if (!user) return;
        user->TotalTimePlay(user->TotalTimePlay() + TimePlayInGameEnd());
        break;
    case GameState::WaitComplete:
        if (!user) return;
        if (user->LoseStreak() > 0) {
            user->LoseStreak(0);
            user->WinStreak(0);
        }
        user->WinStreak(user->WinStreak() + 1);
        goldEarn = 1000;
        // A selectedLevel of -1 means the user plays at their own level, so a win raises it.
        // Otherwise the selection moves: with level 7, a win on 5 selects 6, and a win on 6
        // reaches 7 and returns to -1.
        if (DataManager::selectedLevel == -1) {
            user->level += 1;
        } else {
            DataManager::selectedLevel += 1;
            if (DataManager::selectedLevel == user->level) DataManager::selectedLevel = -1;
        }
        Log::Info("INCREASE LEVEL");
        DebugMode::UpdateWinLose();
        break;
    case GameState::Complete:
        if (!user) return;
        user->TotalWin(user->TotalWin() + 1);
        user->TotalTimePlay(user->TotalTimePlay() + TimePlayInGameEnd());
        break;
    default:
        break;
    }
}
