#pragma once
#include "Dsp.h"

// Small helpers the effect renderers compose: a tone with a pitch glide, and filtered noise.
namespace sfxgen {

enum class Wave { Sine, Triangle, Square, Saw };

struct Tone {
    float start = 0.0f;  // seconds into the effect
    float length = 0.1f; // held time; the release follows
    float hz = 440.0f;
    float hzEnd = 0.0f; // 0 keeps the pitch; otherwise an exponential glide over `length`
    float amp = 1.0f;
    float attack = 0.004f;
    float decay = 0.0f; // > 0: exponential decay time constant while held
    float release = 0.04f;
    Wave wave = Wave::Sine;
    float cutoff = 0.0f; // > 0: low-pass for the bright waves
    float vibratoDepth = 0.0f;
    float vibratoRate = 6.0f;
};

void AddTone(Mono& out, const Tone& tone);

struct Noise {
    float start = 0.0f;
    float attack = 0.001f;
    float decay = 0.02f; // exponential time constant
    float length = 0.1f; // rendered span
    float amp = 1.0f;
    float lowHz = 0.0f;  // > 0: high-pass
    float highHz = 0.0f; // > 0: low-pass
    float bandHz = 0.0f; // > 0: band-pass (q below)
    float q = 1.0f;
};

void AddNoise(Mono& out, Rng& rng, const Noise& noise);
void AddReverb(Mono& buf, float room, float damping, float wet);

} // namespace sfxgen
