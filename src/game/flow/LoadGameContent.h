#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

// Prepares a run: moves the state to Init, shows the loading screen, swaps in the battle scene
// and, once it has had a frame, requests Ready.
class LoadGameContent : public Component, public SingleInstance<LoadGameContent> {
  public:
    // Starts the preparation on the registered instance; without one it logs and does nothing.
    static void PrepairDataToPlay();

  protected:
    void Awake() override;

  private:
    Routine DoPrepairDataToPlay();
    RoutineHandle running_ = 0;
};
