#pragma once
#include "engine/scene/Component.h"

// Spins its object clockwise about the screen axis at `speed` degrees per second of game time.
class JustRotate : public Component {
  public:
    float speed = 55;

  protected:
    void LateUpdate() override;
};
