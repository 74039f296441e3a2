#pragma once
#include "game/gameplay/fsm/CharacterFinitState.h"

// Plays one of the twelve victory animations: entering picks "VictoryType" at random and fires
// the "Victory" trigger; leaving clears the trigger.
class VictoryFiniteState : public CharacterFinitState {
  public:
    explicit VictoryFiniteState(Character* character);

    int victoryParam;
    int victoryTypeParam;

    void Enter(const FiniteStateData& data) override;
    void Exit() override;
};
