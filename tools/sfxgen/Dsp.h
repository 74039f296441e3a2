#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

// Building blocks shared by the effects and the music: everything works on float buffers at one
// sample rate, and every random choice comes from a seeded generator so builds are repeatable.
namespace sfxgen {

inline constexpr int kSampleRate = 44100;
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2.0f * kPi;

using Mono = std::vector<float>;

struct Stereo {
    Mono left;
    Mono right;
    explicit Stereo(size_t frames = 0) : left(frames), right(frames) {}
    size_t Frames() const { return left.size(); }
};

inline size_t Samples(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<size_t>(std::llround(seconds * kSampleRate));
}
inline float MidiToHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}
inline float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// splitmix64: tiny, fast, and the same on every platform (unlike the standard distributions).
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }

  private:
    uint64_t state_;
};

// Table sine over a phase in cycles; cheap enough to run dozens of partials per sample.
float Sine(double phaseCycles);

// Band-limited saw and pulse (polyBLEP) so leads and basses stay smooth at high notes.
class Oscillator {
  public:
    explicit Oscillator(float startPhase = 0.0f) : phase_(startPhase) {}
    float Saw(float hz);
    float Pulse(float hz, float width = 0.5f);
    float Triangle(float hz);
    float Sin(float hz);

  private:
    void Advance(float inc);
    double phase_;
};

// Zero-delay-feedback state-variable filter: stays stable under fast cutoff sweeps.
class Svf {
  public:
    void Set(float cutoffHz, float q);
    struct Out {
        float low, band, high;
    };
    Out Tick(float x);
    float Low(float x) { return Tick(x).low; }
    float Band(float x) { return Tick(x).band; }
    float High(float x) { return Tick(x).high; }

  private:
    float ic1_ = 0.0f, ic2_ = 0.0f, k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
};

class OnePole {
  public:
    void Set(float cutoffHz) { coef_ = 1.0f - std::exp(-kTwoPi * cutoffHz / kSampleRate); }
    float Low(float x) { return state_ += coef_ * (x - state_); }
    float High(float x) { return x - Low(x); }

  private:
    float coef_ = 1.0f, state_ = 0.0f;
};

// Freeverb-style room: eight damped combs and four all-passes per side. Linear and
// time-invariant, so a looped track can fold its reverb tail back onto its head.
class Reverb {
  public:
    Reverb(float roomSize, float damping, float width);
    void AddTo(const Mono& in, Stereo& out, float wet);
    void AddTo(const Mono& in, Mono& out, float wet);

  private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
    };
    float ProcessSide(float x, std::vector<Comb>& combs, std::vector<AllPass>& passes);
    std::vector<Comb> combsL_, combsR_;
    std::vector<AllPass> passesL_, passesR_;
    float feedback_, damp_, width_;
};

// Envelopes, as functions of the time since the note began.
inline float ExpDecay(float t, float tau) {
    return std::exp(-t / tau);
}
float AttackDecay(float t, float attack, float tau);
float AttackHoldRelease(float t, float attack, float hold, float release);

// Whole-buffer helpers.
void Mix(Mono& dst, const Mono& src, size_t at, float gain);
void FadeEdges(Mono& buf, float fadeIn, float fadeOut);
void RemoveDc(Mono& buf);
float Peak(const Mono& buf);
void NormalisePeak(Mono& buf, float peakDb);
void Echo(Mono& buf, float delaySeconds, float feedback, float mix, float dampHz);

} // namespace sfxgen
