/*
 * Turns an object's own movement and rotation into a swinging tilt. Start records the pose to
 * compare with; each Update decays the sway, derives the swing from it, then adds this frame's
 * movement, which therefore shows from the next frame on.
 */
#include "game/ui/widgets/Wobble.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {
constexpr float kTwoPi = 6.28318531f;

// Shortest signed turn in degrees: from 350 to 10, fmod gives -340, and adding 360 makes 20.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
} // namespace

void Wobble::Start() {
    lastPos_ = transform().position();
    lastRot_ = transform().eulerAngles();
    Transform& v = visual ? *visual : transform();
    baseTilt_ = v.localEulerAngles().z;
}

void Wobble::Update() {
    const float dt = Time::deltaTime();
    // The velocity below divides by dt, so a frame without elapsed time is skipped; NaN fails this
    // test too.
    if (!(dt > 0)) return;
    time += dt;
    // The sway fades back towards rest.
    const float settle = std::clamp(dt * Recovery, 0.0f, 1.0f);
    addX_ += (0 - addX_) * settle;
    addZ_ += (0 - addZ_) * settle;

    const float pulse = kTwoPi * WobbleSpeed;
    wobbleX_ = addX_ * std::sin(pulse * time);
    wobbleZ_ = addZ_ * std::sin(pulse * time);

    const Vector3 pos = transform().position(), rot = transform().eulerAngles();
    const Vector3 velocity = (lastPos_ - pos) * (1 / dt);
    const float turn = DeltaAngle(lastRot_.z, rot.z);
    addX_ += std::clamp((velocity.x + turn * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    addZ_ += std::clamp((velocity.y + turn * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    lastPos_ = pos;
    lastRot_ = rot;

    Transform& v = visual ? *visual : transform();
    if (&v == &transform()) return; // tilting itself would feed the turn back into the sway
    Vector3 e = v.localEulerAngles();
    v.localEulerAngles({e.x, e.y, baseTilt_ + wobbleX_ * degreesPerWobble});
}
