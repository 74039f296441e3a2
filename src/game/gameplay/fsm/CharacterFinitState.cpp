/*
 * Announces a character state's entry and exit on the bus; an override must call these base
 * methods to keep the events.
 */
#include "game/gameplay/fsm/CharacterFinitState.h"

#include "game/gameplay/fsm/Character.h"

// A null character gives a null source and an empty machine link.
CharacterFinitState::CharacterFinitState(Character* c)
    : FiniteState(c ? &c->gameObject() : nullptr,
                  c ? std::weak_ptr<FiniteStateMachine>(c->fsm) : std::weak_ptr<FiniteStateMachine>()),
      character(c) {}

void CharacterFinitState::Enter(const FiniteStateData&) {
    Post<EventID::OnFSMStateEnter>(this);
}

void CharacterFinitState::Exit() {
    Post<EventID::OnFSMStateExit>(this);
}
