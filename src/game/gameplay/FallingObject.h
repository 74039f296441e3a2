#pragma once

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Rigidbody2D;

// What a meteorite and a heart share: a pooled copy that starts each life afresh and goes up in
// smoke when the level clears the field.
class FallingObject : public Component {
  public:
    float _timer = 0;
    bool isGround = false;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A puff of smoke where it stands, then back to the pool.
    void PuffAndRecycle();

    Ref<Rigidbody2D> rb_;

  private:
    Subscription destroyMete_;
};
