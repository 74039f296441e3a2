#pragma once

#include "game/gameplay/FallingObject.h"

// A falling heart: drops straight down, waits on the ground for `timeSpawn` seconds, then goes.
class BuffHeart : public FallingObject {
  public:
    float _moveSpeed = 7;
    float timeSpawn = 3;

  protected:
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};
