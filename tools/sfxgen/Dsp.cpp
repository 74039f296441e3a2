/*
 * Implements the signal blocks that the renderers combine: oscillators, filters, a reverb,
 * envelopes and whole-buffer operations. Oscillators, filters and the reverb carry state from one
 * sample to the next, so each voice needs its own instance and samples must be fed in time order.
 * The envelopes are pure functions of time. The buffer helpers work in place and keep the buffer's
 * length, so echo or reverb tails are heard only where the caller left room.
 */
#include "Dsp.h"

#include <algorithm>
#include <array>

namespace sfxgen {

namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// Holds one cycle in 4096 steps plus a closing point, so interpolation from the last step can read
// index + 1 without wrapping.
const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
        return t;
    }();
    return table;
}

// Correction that smooths a jump at phase 0 over one sample step (dt) on either side, and is zero
// elsewhere. It is -1 at t = 0 and nears +1 just before the wrap, so in Saw both ends of the jump
// from +1 to -1 meet at 0.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

} // namespace

float Sine(double phaseCycles) {
    const auto& table = SineTable();
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75, which lands on index
    // 3072.
    double frac = phaseCycles - std::floor(phaseCycles);
    double pos = frac * kTableSize;
    int index = static_cast<int>(pos);
    float mu = static_cast<float>(pos - index);
    return table[index] + mu * (table[index + 1] - table[index]);
}

void Oscillator::Advance(float inc) {
    phase_ += inc;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
}

float Oscillator::Saw(float hz) {
    // Capping the step at half a cycle keeps PolyBlep's two correction zones from overlapping.
    float dt = std::min(hz / kSampleRate, 0.5f);
    float t = static_cast<float>(phase_);
    float v = 2.0f * t - 1.0f - PolyBlep(t, dt);
    Advance(dt);
    return v;
}

float Oscillator::Pulse(float hz, float width) {
    float dt = std::min(hz / kSampleRate, 0.5f);
    float t = static_cast<float>(phase_);
    float v = t < width ? 1.0f : -1.0f;
    v += PolyBlep(t, dt);
    // The falling edge sits at phase `width`, so the phase is shifted to put that edge at 0 and
    // the correction is subtracted. With width 0.25 and t = 0.25, shifted is 1.0 and wraps to 0.
    float shifted = t + 1.0f - width;
    v -= PolyBlep(shifted - std::floor(shifted), dt);
    Advance(dt);
    return v;
}

float Oscillator::Triangle(float hz) {
    float t = static_cast<float>(phase_);
    Advance(hz / kSampleRate);
    // Runs from +1 at phase 0 to -1 at half a cycle; with no jump in the wave, no PolyBlep is
    // applied.
    return 4.0f * std::abs(t - 0.5f) - 1.0f;
}

float Oscillator::Sin(float hz) {
    float v = Sine(phase_);
    Advance(hz / kSampleRate);
    return v;
}

void Svf::Set(float cutoffHz, float q) {
    // The tangent below blows up at half the sample rate, so the cutoff stops at 19845 Hz. Only
    // coefficients change here; the integrator state survives, which lets callers sweep the cutoff
    // between samples.
    float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kSampleRate);
    float g = std::tan(kPi * fc / kSampleRate);
    k_ = 1.0f / std::max(q, 0.05f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// One update yields all three outputs. Calling Low and then Band on the same filter advances it
// twice, so use Tick when several are needed.
Svf::Out Svf::Tick(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

Reverb::Reverb(float roomSize, float damping, float width)
    : feedback_(0.7f + 0.28f * roomSize), damp_(0.4f * damping), width_(width) {
    constexpr std::array<size_t, 8> combs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<size_t, 4> passes{556, 441, 341, 225};
    constexpr size_t spread = 23;
    for (size_t n : combs) {
        combsL_.push_back({std::vector<float>(n), 0, 0.0f});
        combsR_.push_back({std::vector<float>(n + spread), 0, 0.0f});
    }
    for (size_t n : passes) {
        passesL_.push_back({std::vector<float>(n), 0});
        passesR_.push_back({std::vector<float>(n + spread), 0});
    }
}

float Reverb::ProcessSide(float x, std::vector<Comb>& combs, std::vector<AllPass>& passes) {
    float sum = 0.0f;
    for (auto& c : combs) {
        float out = c.line[c.pos];
        // A low-pass inside the feedback loop, so high frequencies fade faster on each pass round
        // the comb.
        c.store = out * (1.0f - damp_) + c.store * damp_;
        c.line[c.pos] = x + c.store * feedback_;
        if (++c.pos == c.line.size()) c.pos = 0;
        sum += out;
    }
    for (auto& a : passes) {
        float held = a.line[a.pos];
        float out = held - sum;
        a.line[a.pos] = sum + held * 0.5f;
        if (++a.pos == a.line.size()) a.pos = 0;
        sum = out;
    }
    return sum;
}

void Reverb::AddTo(const Mono& in, Stereo& out, float wet) {
    constexpr float inputGain = 0.015f;
    // Width 1 keeps the sides apart (wet1 = wet, wet2 = 0); width 0 gives both halves equal
    // weight, making the reverb mono.
    float wet1 = wet * (width_ * 0.5f + 0.5f);
    float wet2 = wet * ((1.0f - width_) * 0.5f);
    size_t n = std::min(in.size(), out.Frames());
    for (size_t i = 0; i < n; ++i) {
        float x = in[i] * inputGain;
        float l = ProcessSide(x, combsL_, passesL_);
        float r = ProcessSide(x, combsR_, passesR_);
        out.left[i] += l * wet1 + r * wet2;
        out.right[i] += r * wet1 + l * wet2;
    }
}

void Reverb::AddTo(const Mono& in, Mono& out, float wet) {
    constexpr float inputGain = 0.015f;
    size_t n = std::min(in.size(), out.size());
    for (size_t i = 0; i < n; ++i) {
        float x = in[i] * inputGain;
        float l = ProcessSide(x, combsL_, passesL_);
        float r = ProcessSide(x, combsR_, passesR_);
        out[i] += 0.5f * wet * (l + r);
    }
}

float AttackDecay(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    // Raised-cosine rise from 0 to 1. An attack of 0 never reaches this division.
    if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / tau);
}

float AttackHoldRelease(float t, float attack, float hold, float release) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
    t -= attack;
    if (t < hold) return 1.0f;
    t -= hold;
    if (t < release) return 0.5f + 0.5f * std::cos(kPi * t / release);
    return 0.0f;
}

void Mix(Mono& dst, const Mono& src, size_t at, float gain) {
    if (at >= dst.size()) return;
    size_t n = std::min(src.size(), dst.size() - at);
    for (size_t i = 0; i < n; ++i)
        dst[at + i] += gain * src[i];
}

void FadeEdges(Mono& buf, float fadeIn, float fadeOut) {
    size_t in = std::min(Samples(fadeIn), buf.size());
    size_t out = std::min(Samples(fadeOut), buf.size());
    for (size_t i = 0; i < in; ++i)
        buf[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(in));
    for (size_t i = 0; i < out; ++i) {
        // Walks backwards from the last sample, which gets gain 0. If either fade has no samples
        // its loop does not run, so nothing is divided by zero.
        float g = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(out));
        buf[buf.size() - 1 - i] *= g;
    }
}

void RemoveDc(Mono& buf) {
    // One-pole high-pass with its corner near 18 Hz (r is about 0.9974), low enough to leave
    // audible bass largely alone.
    const float r = 1.0f - kTwoPi * 18.0f / kSampleRate;
    float x1 = 0.0f, y1 = 0.0f;
    for (float& v : buf) {
        float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
}

float Peak(const Mono& buf) {
    float p = 0.0f;
    for (float v : buf)
        p = std::max(p, std::abs(v));
    return p;
}

void NormalisePeak(Mono& buf, float peakDb) {
    float p = Peak(buf);
    // A silent buffer has no peak to scale from and is left as it is.
    if (p <= 0.0f) return;
    float g = DbToGain(peakDb) / p;
    for (float& v : buf)
        v *= g;
}

void Echo(Mono& buf, float delaySeconds, float feedback, float mix, float dampHz) {
    size_t d = std::max<size_t>(1, Samples(delaySeconds));
    std::vector<float> line(d, 0.0f);
    OnePole damp;
    damp.Set(dampHz);
    size_t pos = 0;
    for (float& v : buf) {
        float delayed = line[pos];
        // Damping acts only on the fed-back part, so the first echo keeps its brightness and later
        // ones grow duller. Feedback should stay below 1 for the echoes to fade.
        line[pos] = v + feedback * damp.Low(delayed);
        if (++pos == d) pos = 0;
        v += mix * delayed;
    }
}

} // namespace sfxgen
