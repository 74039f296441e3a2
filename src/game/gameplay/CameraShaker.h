#pragma once
#include <random>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

// Shakes the camera it sits on around its resting place.
class CameraShaker : public Component, public SingleInstance<CameraShaker> {
  public:
    float remainingShakeTime = 0;
    float shakeStrength = 0.25f;
    Vector3 originalPosition{};

    void Shake(float time = 0.5f) { remainingShakeTime = time; }
    static void Shake(float time, float strength);

  protected:
    void Awake() override;
    void Update() override;

  private:
    Vector3 InsideUnitSphere();

    // Its own source: a shake must not change what falls next in a seeded run.
    std::minstd_rand rng_{7};
};
