#pragma once

#include "engine/core/Subscription.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameStateManager.h"

// Returns its object to the pool `ScheduledOffTime` seconds after each activation (one frame when
// that is 0 or less), and at once on a change to Init or Idle when `recycleInInitState` is set.
class AutoRecycle : public Component {
  public:
    float ScheduledOffTime = 2;
    bool recycleInInitState = false;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    Routine DelayRecycle();
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data);

    RoutineHandle delayRoutine = 0;
    Subscription stateChanged_;
};
