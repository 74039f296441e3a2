/*
 * Runs the battle without its screens, driven by frame updates and game events. Update counts play
 * time, asks for hearts and completes levels; a heart count of 0 starts a coroutine that ends the
 * run, waits, clears the same counters and begins again.
 */
#include "content/battle/BattleDevDriver.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/time/Time.h"
#include "game/audio/MusicManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"

namespace {
// Does nothing when there is no dispatcher, so callers need not check.
template <EventID Id, class... V> void Post(V&&... param) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<Id>(std::forward<V>(param)...);
}
} // namespace

void BattleDevDriver::OnEnable() {
    if (auto* bus = EventDispatcher::Instance())
        setHeart_ = bus->Subscribe<EventID::OnSetHeart>(this, &BattleDevDriver::OnSetHeart);
}

void BattleDevDriver::OnDisable() {
    setHeart_.Reset();
}

void BattleDevDriver::Start() {
    if (auto* user = DataManager::UserData(); user && user->TotalTimePlay() < 2) {
        // Level play waits for the tutorial; the developer scene skips it.
        Log::Info("[BattleDev] tutorial marked as seen");
        user->TotalTimePlay(2);
    }
    GameStateManager::Play();
}

void BattleDevDriver::Update() {
    // Posted in each frame ahead of the state check, so it goes out even while the game is not in
    // play.
    Post<EventID::OnStartGame>();
    if (GameStateManager::CurrentState() != GameState::Play) return;
    elapsedTime += Time::deltaTime();
    timerSpawnBuff += Time::deltaTime();
    if (timerSpawnBuff >= 30) {
        timerSpawnBuff = 0;
        Post<EventID::OnSpawnBuff>();
    }
    auto* user = DataManager::UserData();
    if (!user) return;
    // Past the last target the last one repeats.
    const int target = expCummulative[std::min<size_t>(levelCurrent, expCummulative.size() - 1)];
    // Experience returns to 0 after a level, so the targets do not add up: after the first 50
    // points, the second level takes 150 new ones.
    if (user->totalExp() >= target) {
        ++levelCurrent;
        Post<EventID::OnCompleteLevel>(std::nullopt);
        Post<EventID::OnChangeSkin>(levelCurrent); // skins cycle past the last
        user->totalExp(0);
    }
}

void BattleDevDriver::OnSetHeart(int lives) {
    if (lives != 0) return;
    Post<EventID::OnSetScore>(elapsedTime);
    GameStateManager::WaitGameOver();
    StartRoutine(DoGameOverAndRestart());
}

Routine BattleDevDriver::DoGameOverAndRestart() {
    MusicManager::Stop(nullptr, true, 1.5f);
    co_await Wait::Seconds(1.5);
    GameStateManager::GameOver();
    // Together with the 1.5 s above, the restart comes 3.5 s after the last heart is lost.
    co_await Wait::Seconds(restartDelay);
    elapsedTime = 0;
    timerSpawnBuff = 0;
    levelCurrent = 0;
    Post<EventID::OnRestartGame>();
    Post<EventID::OnDestroyMete>();
    Post<EventID::OnChangeSkin>(0);
    MusicManager::Play(nullptr, 0, true, 0.5f, 0);
}
