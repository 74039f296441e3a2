#pragma once
#include <functional>

#include "engine/scene/GameObject.h"

// Returns its object to the pool once its particle effect has stopped. The effect tells it
// through `isAlive` (true while particles are emitted or still shown); unset, nothing happens.
class ParticleSystemAutoRecycle : public Component {
  public:
    std::function<bool()> isAlive;

  protected:
    void Update() override;
};
