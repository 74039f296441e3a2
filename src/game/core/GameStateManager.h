#pragma once
#include <cstdint>

#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameState.h"
#include "game/core/GameStateData.h"
#include "game/core/SingleInstance.h"

// A subscriber of state changes: (current, last, data).
using StateDelegate = Delegate<void(GameState, GameState, const GameStateData&)>;

// Holds the global game state and tells subscribers when it changes. Any state may follow any
// other. Requests are static; without a live instance they are dropped. Subscribers are called
// in order with the values read before the first of them; a request made from inside a
// notification runs to completion at once, and the outer notification then goes on with its
// older values. Nothing is caught: a failing subscriber stops the notification and the failure
// reaches the requester.
class GameStateManager : public Component, public SingleInstance<GameStateManager> {
  public:
    static inline Event<GameState, GameState, const GameStateData&> OnStateChanged;
    // The data given with the most recent request (empty for none).
    static inline GameStateData stateChangedData;

    // None when no instance exists.
    static GameState CurrentState();
    // Throws std::logic_error when no instance exists.
    static GameState LastState();
    // True while the application is in the background.
    static bool isBusy() { return isBusy_; }
    static void isBusy(bool value) { isBusy_ = value; }
    // isBusy as it was before this frame's background/foreground change, whichever component
    // hears the pause first: the pause save must not depend on the order of the listeners.
    static bool isBusyBeforeThisFrame();

    static void None(const GameStateData& data = {});
    static void LoadMain(const GameStateData& data = {});
    static void Login(const GameStateData& data = {});
    // With `force`, None is set first (without storing `data`), so the Idle reactions run again
    // even when the game is already Idle.
    static void Idle(const GameStateData& data = {}, bool force = false);
    static void LoadGame(const GameStateData& data = {});
    static void Init(const GameStateData& data = {});
    static void Ready(const GameStateData& data = {});
    static void Play(const GameStateData& data = {});
    static void Pause(const GameStateData& data = {});
    static void RebornContinue(const GameStateData& data = {});
    static void RebornCheckPoint(const GameStateData& data = {});
    static void WaitGameOver(const GameStateData& data = {});
    static void GameOver(const GameStateData& data = {});
    static void WaitComplete(const GameStateData& data = {});
    static void Complete(const GameStateData& data = {});
    static void Restart(const GameStateData& data = {});
    static void Next(const GameStateData& data = {});
    static void InShop(const GameStateData& data = {});
    static void LuckyWheel(const GameStateData& data = {});

  protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

  private:
    static void Request(GameState state, const GameStateData& data);
    static void CurrentState(GameState state);

    static inline bool isBusy_ = false;
    static inline bool busyBefore_ = false;
    static inline int64_t busyChangedFrame_ = -1;
    GameState lastState = GameState::None;
    GameState current = GameState::None;
};
