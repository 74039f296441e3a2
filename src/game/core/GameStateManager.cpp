/*
 * Holds the application's phase and tells listeners when it changes. The named methods go through
 * Request, which stores the data and then sets the state; the setter notifies OnStateChanged only
 * on a real change. A separate busy flag follows application pauses and can be read as it stood
 * before the current frame.
 */
#include "game/core/GameStateManager.h"

#include "engine/time/Time.h"

#include <stdexcept>

void GameStateManager::Awake() {
    RegisterInstance();
}

bool GameStateManager::isBusyBeforeThisFrame() {
    // If a pause arrives in frame 10, this returns false during frame 10 and true from frame 11,
    // whatever order the readers run in.
    return busyChangedFrame_ == Time::frameCount() ? busyBefore_ : isBusy_;
}

void GameStateManager::OnApplicationPause(bool paused) {
    // Only the first change in a frame saves the old value, so pause and resume within one frame
    // still leave the value from before both. It must run before the frame number is updated
    // below.
    if (busyChangedFrame_ != Time::frameCount()) busyBefore_ = isBusy_;
    busyChangedFrame_ = Time::frameCount();
    isBusy_ = paused;
}

GameState GameStateManager::CurrentState() {
    GameStateManager* self = instance.get();
    return self ? self->current : GameState::None;
}

GameState GameStateManager::LastState() {
    GameStateManager* self = instance.get();
    // Unlike CurrentState, which falls back to None, this throws without an instance.
    if (!self) throw std::logic_error("GameStateManager.LastState read with no GameStateManager instance");
    return self->lastState;
}

void GameStateManager::CurrentState(GameState state) {
    GameStateManager* self = instance.get();
    if (!self) return;
    // Updated even when the state stays the same: requesting Play during Play makes LastState
    // return Play, with no notification.
    self->lastState = self->current;
    if (self->current == state) return;
    self->current = state;
    if (OnStateChanged.Empty()) return;
    // Read once: nested requests change the stored values, not what this notification passes on.
    const GameState now = self->current;
    const GameState last = self->lastState;
    const GameStateData data = stateChangedData;
    OnStateChanged.Invoke(now, last, data);
}

void GameStateManager::Request(GameState state, const GameStateData& data) {
    // Stored first because the setter reads it for the notification. It stays stored even if no
    // notification follows.
    stateChangedData = data;
    CurrentState(state);
}

void GameStateManager::None(const GameStateData& data) {
    Request(GameState::None, data);
}
void GameStateManager::LoadMain(const GameStateData& data) {
    Request(GameState::LoadMain, data);
}
void GameStateManager::Login(const GameStateData& data) {
    Request(GameState::Login, data);
}

void GameStateManager::Idle(const GameStateData& data, bool force) {
    // Passing through None makes Idle a real change even when already idle. That first
    // notification still carries the data of the preceding request, and the one for Idle then
    // reports None as the last state.
    if (force) CurrentState(GameState::None);
    Request(GameState::Idle, data);
}

void GameStateManager::LoadGame(const GameStateData& data) {
    Request(GameState::LoadGame, data);
}
void GameStateManager::Init(const GameStateData& data) {
    Request(GameState::Init, data);
}
void GameStateManager::Ready(const GameStateData& data) {
    Request(GameState::Ready, data);
}
void GameStateManager::Play(const GameStateData& data) {
    Request(GameState::Play, data);
}
void GameStateManager::Pause(const GameStateData& data) {
    Request(GameState::Pause, data);
}
void GameStateManager::RebornContinue(const GameStateData& data) {
    Request(GameState::RebornContinue, data);
}
void GameStateManager::RebornCheckPoint(const GameStateData& data) {
    Request(GameState::RebornCheckPoint, data);
}
void GameStateManager::WaitGameOver(const GameStateData& data) {
    Request(GameState::WaitGameOver, data);
}
void GameStateManager::GameOver(const GameStateData& data) {
    Request(GameState::GameOver, data);
}
void GameStateManager::WaitComplete(const GameStateData& data) {
    Request(GameState::WaitComplete, data);
}
void GameStateManager::Complete(const GameStateData& data) {
    Request(GameState::Complete, data);
}
void GameStateManager::Restart(const GameStateData& data) {
    Request(GameState::Restart, data);
}
void GameStateManager::Next(const GameStateData& data) {
    Request(GameState::Next, data);
}
void GameStateManager::InShop(const GameStateData& data) {
    Request(GameState::InShop, data);
}
void GameStateManager::LuckyWheel(const GameStateData& data) {
    Request(GameState::LuckySpin, data);
}
