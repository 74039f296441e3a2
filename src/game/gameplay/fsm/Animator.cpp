/*
 * Implements the parameter store's name hashing, lookups and float damping. SetFloat records a
 * target, and Update moves the visible value towards it frame by frame.
 */
#include "game/gameplay/fsm/Animator.h"

#include <cmath>
#include <cstdint>

#include "engine/time/Time.h"

int IAnimator::StringToHash(std::string_view name) {
    // Unsigned arithmetic makes the multiplication wrap instead of overflowing.
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::SetFloat(int id, float value, float dampTime) {
    Damped& f = floats_[id];
    f.target = value;
    f.dampTime = dampTime > 0 ? dampTime : 0;
    // Undamped values land at once, since Update skips them. A new damped parameter starts from 0.
    if (f.dampTime == 0) f.value = value;
}

float Animator::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second.value;
}

int Animator::GetInteger(int id) const {
    auto it = ints_.find(id);
    return it == ints_.end() ? 0 : it->second;
}

bool Animator::GetBool(int id) const {
    auto it = bools_.find(id);
    return it != bools_.end() && it->second;
}

// With dampTime 0.1 and a 0.1 second frame, a value going from 0 to 1 reaches about 0.63.
void Animator::Update() {
    float dt = Time::deltaTime();
    for (auto& [id, f] : floats_) {
        if (f.value == f.target || f.dampTime <= 0) continue;
        // Exponential approach: frame-rate independent, never overshoots.
        f.value += (f.target - f.value) * (1 - std::exp(-dt / f.dampTime));
        // Snapping the last bit lets the equality test above end the work.
        if (std::fabs(f.target - f.value) < 1e-5f) f.value = f.target;
    }
}
