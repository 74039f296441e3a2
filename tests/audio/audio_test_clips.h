#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace audiotest {

constexpr int kRate = 44100;

// Every frame holds `value`: the output shows the applied gain directly.
inline std::shared_ptr<AudioClip> Dc(float value, int frames, int rate = kRate) {
    return AudioClip::Create("dc", rate, 1, std::vector<float>(frames, value));
}

// Frame i holds i / frames: the output shows the position being played.
inline std::shared_ptr<AudioClip> Ramp(int frames, int rate = kRate) {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i)
        s[i] = static_cast<float>(i) / frames;
    return AudioClip::Create("ramp", rate, 1, std::move(s));
}

// Left channel of `frames` mixed stereo frames.
inline std::vector<float> MixLeft(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.Mix(out.data(), frames);
    std::vector<float> left(frames);
    for (int i = 0; i < frames; ++i)
        left[i] = out[2 * i];
    return left;
}

inline float MaxJump(const std::vector<float>& s, float previous) {
    float worst = 0.0f;
    for (float v : s) {
        worst = std::max(worst, std::abs(v - previous));
        previous = v;
    }
    return worst;
}

} // namespace audiotest
