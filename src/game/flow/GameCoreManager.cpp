/*
 * Carries out the game-wide side of each state change that GameManagerBase dispatches: time scale,
 * the move from ready to play, and the delayed completion. Handlers may request the next state
 * through GameStateManager, which comes back here as another dispatched call. The remaining
 * handlers only log or do nothing.
 */
#include "game/flow/GameCoreManager.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/ui/TouchPanelEvents.h"

namespace {
using PointerDelegate = Delegate<void(Vector3)>;
}

// The base call subscribes to state changes; without it none of the operations below would run.
void GameCoreManager::Start() {
    GameManagerBase::Start();
    TouchPanelEvents::OnPointerDownHandle.Add(
        PointerDelegate(this, &GameCoreManager::OnTouchPanelPointerDown));
    touchSubscribed_ = true;
}

void GameCoreManager::OnDestroy() {
    GameManagerBase::OnDestroy();
    // Start may never have run, so only a handler that was really added is removed. The removal
    // builds an equal delegate from the same object and method.
    if (touchSubscribed_)
        TouchPanelEvents::OnPointerDownHandle.Remove(
            PointerDelegate(this, &GameCoreManager::OnTouchPanelPointerDown));
    touchSubscribed_ = false;
}

// Touches in any other state are ignored.
void GameCoreManager::OnTouchPanelPointerDown(Vector3) {
    if (GameStateManager::CurrentState() == GameState::Ready) GameStateManager::Play();
}

// Leaving a paused game for the menu would otherwise keep time at 0.
void GameCoreManager::IdleGame(const GameStateData&) {
    Time::timeScale(1);
    Log::Info("Game Core goto IdleGame");
}

void GameCoreManager::LoadGame(const GameStateData&) {}

void GameCoreManager::InitGame(const GameStateData&) {
    Log::Info("Game Core goto InitGame");
}

// Requests play while Ready is still being handled, passing the same data on.
void GameCoreManager::ReadyGame(const GameStateData& data) {
    Log::Info("Game Core goto ReadyGame");
    GameStateManager::Play(data);
}

void GameCoreManager::PlayGame(const GameStateData&) {
    Log::Info("Game Core goto PlayGame");
}

void GameCoreManager::PauseGame(const GameStateData&) {
    Log::Info("Game Core goto PauseGame");
    // Must be read before the zero is set: a game at 1.5 stores 1.5 and resumes at 1.5, whereas
    // the reverse order would store 0 and stay frozen.
    timeScaleAtPause = Time::timeScale();
    Time::timeScale(0);
}

// Dispatched only when Play follows directly on Pause.
void GameCoreManager::ResumeGame(const GameStateData&) {
    Log::Info("Game Core goto ResumeGame");
    Time::timeScale(timeScaleAtPause);
}

void GameCoreManager::RestartGame(const GameStateData&) {
    Log::Info("Game Core goto RestartGame");
}
void GameCoreManager::NextGame(const GameStateData&) {
    Log::Info("Game Core goto NextGame");
}
void GameCoreManager::WaitingGameOver(const GameStateData&) {
    Log::Info("Game Core goto WaitingGameOver");
}
void GameCoreManager::GameOver(const GameStateData&) {
    Log::Info("Game Core goto GameOver");
}

void GameCoreManager::WaitingGameComplete(const GameStateData&) {
    // A second WaitComplete restarts the wait: Complete always comes 2 s after the latest one.
    if (auto pending = completeCall_.lock()) pending->Kill();
    // The state is checked again on firing, so a game that has left WaitComplete is not completed.
    // Waits begun at 0 s and 1.5 s complete once, at 3.5 s.
    completeCall_ = Tween::DelayedCall(2, [] {
                        if (GameStateManager::CurrentState() == GameState::WaitComplete)
                            GameStateManager::Complete();
                    })->SetTarget(this);
}

void GameCoreManager::CompleteGame(const GameStateData&) {
    Log::Info("Game Core goto CompleteGame");
}
void GameCoreManager::RebornContinueGame(const GameStateData&) {
    Log::Info("Game Core goto RebornContinueGame");
}
void GameCoreManager::RebornCheckPointGame(const GameStateData&) {
    Log::Info("Game Core goto RebornCheckPointGame");
}
