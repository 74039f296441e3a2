#include "game/gameplay/fsm/Unit.h"

void Unit::Awake() {
    tf = &transform();
}

void Unit::Update() {
    // Read again before each call: handling input may have changed the state.
    if (auto state = fsm->CurrentState()) state->HandleInput();
    if (auto state = fsm->CurrentState()) state->DoUpdate();
}

void Unit::FixedUpdate() {
    if (auto state = fsm->CurrentState()) state->DoFixedUpdate();
}
