#pragma once
#include <memory>

#include "game/gameplay/fsm/FiniteState.h"

// Holds one current state (or none) and switches between states.
class FiniteStateMachine {
  public:
    // The current state, or null. Shared so that a state that changes the machine from inside
    // one of its own calls stays alive until that call returns.
    std::shared_ptr<FiniteState> CurrentState() const { return current_; }

    // Makes `start` current and enters it with no data; a null start changes nothing.
    void Initialize(std::shared_ptr<FiniteState> start);
    // Exits the current state (if any), then makes `next` current and enters it with `data`.
    void ChangeState(std::shared_ptr<FiniteState> next, const FiniteStateData& data = {});
    // No current state; nothing is exited.
    void Clear() { current_.reset(); }

  private:
    std::shared_ptr<FiniteState> current_;
};
