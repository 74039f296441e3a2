#pragma once
#include <cstdint>
#include <any>

#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameState.h"

// A subscriber of state changes: (current, last, data).
using StateDelegate = Delegate<void(GameState, GameState, const std::any&)>;

// Holds the global game state and tells subscribers when it changes. Any state may follow any
// other. Requests are static; without a live instance they are dropped. Subscribers are called
// in order with the values read before the first of them; a request made from inside a
// notification runs to completion at once, and the outer notification then goes on with its
// older values. Nothing is caught: a failing subscriber stops the notification and the failure
// reaches the requester.
class GameStateManager : public Component {
  public:
    static inline Ref<GameStateManager> instance;
    static inline Event<GameState, GameState, const std::any&> OnStateChanged;
    // The data given with the most recent request (empty for none).
    static inline std::any stateChangedData;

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

    static void None(const std::any& data = {});
    static void LoadMain(const std::any& data = {});
    static void Login(const std::any& data = {});
    // With `force`, None is set first (without storing `data`), so the Idle reactions run again
    // even when the game is already Idle.
    static void Idle(const std::any& data = {}, bool force = false);
    static void LoadGame(const std::any& data = {});
    static void Init(const std::any& data = {});
    static void Ready(const std::any& data = {});
    static void Play(const std::any& data = {});
    static void Pause(const std::any& data = {});
    static void RebornContinue(const std::any& data = {});
    static void RebornCheckPoint(const std::any& data = {});
    static void WaitGameOver(const std::any& data = {});
    static void GameOver(const std::any& data = {});
    static void WaitComplete(const std::any& data = {});
    static void Complete(const std::any& data = {});
    static void Restart(const std::any& data = {});
    static void Next(const std::any& data = {});
    static void InShop(const std::any& data = {});
    static void LuckyWheel(const std::any& data = {});

  protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

  private:
    static void Request(GameState state, const std::any& data);
    static void CurrentState(GameState state);

    static inline bool isBusy_ = false;
    static inline bool busyBefore_ = false;
    static inline int64_t busyChangedFrame_ = -1;
    GameState lastState = GameState::None;
    GameState current = GameState::None;
};
