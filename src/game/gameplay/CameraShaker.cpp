#include "game/gameplay/CameraShaker.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/time/Time.h"

namespace {
Vector3 InsideUnitSphere() {
    // Rejection keeps the points uniform inside the ball.
    for (;;) {
        Vector3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}
} // namespace

void CameraShaker::Awake() {
    RegisterInstance();
    originalPosition = transform().localPosition();
}

void CameraShaker::Shake(float time, float strength) {
    if (!instance) return;
    instance->shakeStrength = strength;
    instance->remainingShakeTime = time;
}

void CameraShaker::Update() {
    if (remainingShakeTime <= 0) return;
    remainingShakeTime -= Time::deltaTime();
    if (remainingShakeTime > 0)
        transform().localPosition(originalPosition + InsideUnitSphere() * shakeStrength);
    else
        transform().localPosition(originalPosition);
}
