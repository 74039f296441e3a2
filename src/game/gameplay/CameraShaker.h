#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Shakes the camera it sits on around its resting place.
class CameraShaker : public Component {
  public:
    static inline Ref<CameraShaker> instance;

    float remainingShakeTime = 0;
    float shakeStrength = 0.25f;
    Vector3 originalPosition{};

    void Shake(float time = 0.5f) { remainingShakeTime = time; }
    static void Shake(float time, float strength);

  protected:
    void Awake() override;
    void Update() override;
};
