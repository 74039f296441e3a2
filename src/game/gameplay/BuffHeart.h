#pragma once

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Rigidbody2D;

// A falling heart: drops straight down, waits on the ground for `timeSpawn` seconds, then goes.
class BuffHeart : public Component {
  public:
    float _moveSpeed = 7;
    float timeSpawn = 3;
    float _timer = 0;
    bool isGround = false;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void OnDestroyMete();

    Subscription destroyMete_;

    Ref<Rigidbody2D> rb_;
};
