#pragma once
#include <cstdint>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Rigidbody2D;

// What a meteorite and a heart share: a pooled copy that starts each life afresh and goes up in
// smoke when the level clears the field.
class FallingObject : public Component {
  public:
    // Collider bits: falling objects meet the ground and the player but never each other, whose
    // contacts nothing acts on and which would cost a step quadratic in their number.
    static constexpr uint16_t kCategory = 0x0002;
    static constexpr uint16_t kMask = static_cast<uint16_t>(~kCategory);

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
