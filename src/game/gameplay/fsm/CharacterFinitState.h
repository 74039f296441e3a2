#pragma once
#include "engine/scene/Ref.h"
#include "game/gameplay/fsm/FiniteState.h"

class Character;

// A state of a character: entering posts OnFSMStateEnter and leaving posts OnFSMStateExit, each
// with the state itself (as FiniteState*).
class CharacterFinitState : public FiniteState {
  public:
    // Takes the character's object as source and its machine as the state's machine.
    explicit CharacterFinitState(Character* character);

    Ref<Character> character;

    void Enter(const FiniteStateData& data) override;
    void Exit() override;
};
