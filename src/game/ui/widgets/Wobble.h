#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Transform;

// A liquid-like wobble from the object's own movement and turning: moving or turning it adds
// sway (up to MaxWobble), which swings at WobbleSpeed and settles with Recovery. The sway tilts
// `visual` (the object itself when empty), as liquid sloshing in a glass would.
class Wobble : public Component {
  public:
    float MaxWobble = 0.03f;
    float WobbleSpeed = 1;
    float Recovery = 1;
    float time = 0.5f;
    Ref<Transform> visual;
    // Tilt in degrees for a sway of 1.
    float degreesPerWobble = 300;

    // The current sway on the two axes.
    float wobbleAmountX() const { return wobbleX_; }
    float wobbleAmountZ() const { return wobbleZ_; }

    void Start() override;
    void Update() override;

  private:
    Vector3 lastPos_;
    Vector3 lastRot_;
    float addX_ = 0, addZ_ = 0;
    float wobbleX_ = 0, wobbleZ_ = 0;
    float baseTilt_ = 0;
};
