#pragma once
#include "game/gameplay/fsm/CharacterFinitState.h"

// A state that lasts totalTime seconds of game time: each update before then posts its progress
// (OnFSMStateUpdate with a MessageFSMUpdate); the first update at or past it runs OnDone.
// Entering again does not restart the clock.
class TimerFiniteState : public CharacterFinitState {
  public:
    TimerFiniteState(Character* owner, float seconds) : CharacterFinitState(owner), totalTime(seconds) {}

    float totalTime = 0;
    float elapsedTime = 0;
    bool isTimeOut = false;

    void Enter(const FiniteStateData& data) override;
    void DoUpdate() override;
};
