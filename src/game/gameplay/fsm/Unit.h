#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "game/gameplay/fsm/FiniteStateMachine.h"

// A scene object driven by a state machine: every frame the current state handles input and
// then updates; every physics step it runs its fixed update.
class Unit : public Component {
  public:
    Transform* tf = nullptr; // own transform, set on creation
    std::shared_ptr<FiniteStateMachine> fsm = std::make_shared<FiniteStateMachine>();

  protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};
