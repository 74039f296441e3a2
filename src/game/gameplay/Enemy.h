#pragma once

#include "game/gameplay/FallingObject.h"

class Transform;

// A falling meteorite. For its first moments its speed is redrawn every step; once the draw
// grows past 7 it keeps the last speed set. Landing earns the player one experience point.
class Enemy : public FallingObject {
  public:
    float _moveSpeed = 0;

    Transform& TfMete() const { return transform(); }

  protected:
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};
