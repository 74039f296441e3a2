#include "game/gameplay/fsm/CharacterFinitState.h"

#include "game/gameplay/fsm/Character.h"

CharacterFinitState::CharacterFinitState(Character* character)
    : FiniteState(character ? &character->gameObject() : nullptr,
                  character ? std::weak_ptr<FiniteStateMachine>(character->fsm)
                            : std::weak_ptr<FiniteStateMachine>()),
      character(character) {}

void CharacterFinitState::Enter(const FiniteStateData&) {
    Post<EventID::OnFSMStateEnter>(this);
}

void CharacterFinitState::Exit() {
    Post<EventID::OnFSMStateExit>(this);
}
