#pragma once

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Rigidbody2D;
class Transform;

// A falling meteorite. For its first moments its speed is redrawn every step; once the draw
// grows past 7 it keeps the last speed set. Landing earns the player one experience point.
class Enemy : public Component {
  public:
    float _moveSpeed = 0;
    float _timer = 0;
    bool isGround = false;

    Transform& TfMete() const { return transform(); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void OnDestroyMete();
    void PuffAndRecycle();

    Ref<Rigidbody2D> rb_;
    Subscription destroyMete_;
};
