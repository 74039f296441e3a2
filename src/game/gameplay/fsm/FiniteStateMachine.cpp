/*
 * Stores the new state before entering it; local shared pointers keep a state alive while its own
 * Enter or Exit replaces it.
 */
#include "game/gameplay/fsm/FiniteStateMachine.h"

void FiniteStateMachine::Initialize(std::shared_ptr<FiniteState> start) {
    if (!start) return;
    current_ = std::move(start);
    auto entered = current_;
    entered->Enter(std::nullopt);
}

void FiniteStateMachine::ChangeState(std::shared_ptr<FiniteState> next, const FiniteStateData& data) {
    if (auto leaving = current_) leaving->Exit();
    current_ = std::move(next);
    if (auto entered = current_) entered->Enter(data);
}
