#pragma once
#include <array>

#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

// Stands in for the HUD and the screen flow in the developer scene: a run starts at once, a heart
// is asked for every 30 s of play, levels complete at the HUD's experience targets, and a lost
// run goes to game over and restarts by itself two seconds later.
class BattleDevDriver : public Component {
  public:
    std::array<int, 4> expCummulative{50, 150, 250, 500};
    int levelCurrent = 0;
    float elapsedTime = 0;
    float timerSpawnBuff = 0;
    float restartDelay = 2;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    void OnSetHeart(int lives);
    Routine DoGameOverAndRestart();

    Subscription setHeart_;
};
