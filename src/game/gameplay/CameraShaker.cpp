/*
 * Moves the camera to a new random point around its resting place every frame while shake time
 * remains. Offsets start from the position stored in Awake, not from the last frame, so they do
 * not add up.
 */
#include "game/gameplay/CameraShaker.h"

#include <cmath>

#include "engine/time/Time.h"

Vector3 CameraShaker::InsideUnitSphere() {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Rejection keeps the points uniform inside the ball.
    for (;;) {
        // About 52 % of the cube lies inside the ball, so two draws are enough on average.
        Vector3 p{unit(rng_), unit(rng_), unit(rng_)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

void CameraShaker::Awake() {
    RegisterInstance();
    originalPosition = transform().localPosition();
}

void CameraShaker::Shake(float time, float strength) {
    if (!instance) return;
    // Replaces a running shake rather than extending it; the strength also stays for later shakes.
    instance->shakeStrength = strength;
    instance->remainingShakeTime = time;
}

void CameraShaker::Update() {
    if (remainingShakeTime <= 0) return;
    remainingShakeTime -= Time::deltaTime();
    // The frame in which time runs out restores the exact resting place.
    if (remainingShakeTime > 0)
        transform().localPosition(originalPosition + InsideUnitSphere() * shakeStrength);
    else
        transform().localPosition(originalPosition);
}
