/*
 * Synthesises the instruments in two families. The Add functions sum one note into the caller's
 * buffer from sample `at`; they never enlarge it, and their oscillators and filters are local, so
 * notes can overlap freely. The drum functions return a new buffer for the caller to mix, and
 * those that take an Rng advance it, so the order of hits affects their noise. In both, each
 * sample goes from oscillator or noise through any filter, then envelope and Taper. The Add
 * functions first ask Span how many samples fit.
 */
#include "Instruments.h"

#include <algorithm>
#include <array>

namespace sfxgen {

namespace {

constexpr float kDt = 1.0f / kSampleRate;
constexpr size_t kBlock = 16; // filter sweeps are updated once per block

// Number of samples a note may write. A start at or past the end gives 0, so the caller's loop
// does not run; testing that first also keeps the unsigned subtraction from wrapping.
size_t Span(const Mono& out, size_t at, float seconds) {
    if (at >= out.size()) return 0;
    return std::min(Samples(seconds), out.size() - at);
}

// 1 while held, then a raised-cosine release down to exactly 0.
float Gate(float t, float gate, float release) {
    if (t < gate) return 1.0f;
    t -= gate;
    // Also covers a release of 0, which would otherwise divide by zero below. With a release of
    // 0.2 s, the level 0.1 s in is 0.5.
    if (t >= release) return 0.0f;
    return 0.5f + 0.5f * std::cos(kPi * t / release);
}

// Short taper so a note cut at the end of its region never stops on a non-zero sample.
float Taper(size_t i, size_t n) {
    // Needs i < n, or `left` wraps. On the last sample `left` is 1 and the weight about 0.00001. A
    // region shorter than 441 samples is reduced from its very first sample.
    constexpr size_t len = 441;
    size_t left = n - i;
    if (left >= len) return 1.0f;
    return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(left) / len);
}

// Returns a frequency multiplier that fades in over 0.3 s after the delay. With delay 0.15 and
// depth 0.004, the swing at 0.3 s is 0.2% either way. Use it only where phase is accumulated;
// multiplying a changing frequency by total time would make the phase jump.
float Vibrato(float t, float delay, float depth, float rate) {
    float ramp = std::clamp((t - delay) / 0.3f, 0.0f, 1.0f);
    return 1.0f + depth * ramp * Sine(rate * t);
}

} // namespace

// Sums up to six sine partials, the higher ones quieter and shorter. The last three ratios are not
// whole numbers, which gives the metallic colour. The fundamental rings longest, so one region
// length serves them all.
void AddBell(Mono& out, size_t at, float hz, float amp, float decay) {
    struct Partial {
        float ratio, gain, decay;
    };
    constexpr std::array<Partial, 6> partials{{{1.0f, 1.0f, 1.0f},
                                               {2.0f, 0.45f, 0.6f},
                                               {3.0f, 0.18f, 0.4f},
                                               {4.16f, 0.14f, 0.3f},
                                               {5.43f, 0.08f, 0.2f},
                                               {6.79f, 0.05f, 0.15f}}};
    size_t n = Span(out, at, 6.0f * decay);
    for (const auto& p : partials) {
        float f = hz * p.ratio;
        // Leaves out partials too high to be useful or near the sampling limit. At 3520 Hz the
        // 4.16 partial (14643 Hz) stays and the 5.43 one (19114 Hz) goes.
        if (f > 15000.0f) continue;
        float tau = decay * p.decay;
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) * kDt;
            out[at + i] += amp * p.gain * AttackDecay(t, 0.0015f, tau) * Taper(i, n) * Sine(f * t);
        }
    }
}

void AddMallet(Mono& out, size_t at, float hz, float amp, float decay) {
    size_t n = Span(out, at, 5.0f * decay);
    // The strike overtone is dropped for notes above about 3817 Hz. Otherwise it fades in 18% of
    // the note's decay, leaving a plain sine.
    bool overtone = hz * 3.93f < 15000.0f;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * kDt;
        float v = AttackDecay(t, 0.002f, decay) * Sine(hz * t);
        if (overtone) v += 0.3f * AttackDecay(t, 0.001f, decay * 0.18f) * Sine(hz * 3.93f * t);
        out[at + i] += amp * v * Taper(i, n);
    }
}

void AddEPiano(Mono& out, size_t at, float hz, float gate, float amp) {
    constexpr float release = 0.25f;
    size_t n = Span(out, at, gate + release);
    // Higher notes die sooner: 600 Hz gets 1.2 s, while 1000 Hz works out at 0.53 and is held at
    // the 0.8 floor.
    float tau = std::clamp(2.2f - hz / 600.0f, 0.8f, 2.0f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * kDt;
        // Modulation depth falls from 1.32 to 0.22, so the note starts bright and mellows. It is
        // in radians and Sine counts in cycles, hence the 1 / kTwoPi below.
        float index = 1.1f * std::exp(-t / 0.3f) + 0.22f;
        double ph = static_cast<double>(hz) * t;
        float v = Sine(ph + index * (1.0f / kTwoPi) * Sine(ph));
        v += 0.07f * std::exp(-t / 0.05f) * Sine(4.0 * ph);
        out[at + i] += amp * v * AttackDecay(t, 0.003f, tau) * Gate(t, gate, release) * Taper(i, n);
    }
}

void AddPad(Mono& out, size_t at, float hz, float gate, float amp, float cutoff) {
    constexpr float attack = 0.35f, release = 0.6f;
    size_t n = Span(out, at, gate + release);
    std::array<Oscillator, 3> osc{Oscillator(0.0f), Oscillator(0.31f), Oscillator(0.67f)};
    // About 8 cents flat, in tune and 7 cents sharp. The slow beating widens the sound, and the
    // staggered start phases keep the saws from lining up at the onset.
    constexpr std::array<float, 3> detune{0.9954f, 1.0f, 1.0041f};
    Svf lp;
    lp.Set(cutoff, 0.7f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * kDt;
        float v = 0.0f;
        for (size_t k = 0; k < osc.size(); ++k)
            v += osc[k].Saw(hz * detune[k]);
        // A gate shorter than the 0.35 s attack leaves no hold. The region still ends at gate +
        // release, so Taper then closes the note.
        float env = AttackHoldRelease(t, attack, std::max(0.0f, gate - attack), release);
        out[at + i] += amp * (1.0f / 3.0f) * env * lp.Low(v) * Taper(i, n);
    }
}

void AddPluck(Mono& out, size_t at, float hz, float gate, float amp, float brightness) {
    constexpr float release = 0.08f;
    size_t n = Span(out, at, gate + release);
    Oscillator saw, pulse(0.5f);
    Svf lp;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * kDt;
        // Runs at i = 0 too, so the filter is set before its first sample. At 440 Hz and
        // brightness 0.5 the cutoff falls from 2660 towards 660 Hz.
        if (i % kBlock == 0) lp.Set(hz * 1.5f + brightness * 4000.0f * std::exp(-t / 0.08f), 0.9f);
        float v = 0.6f * saw.Saw(hz) + 0.4f * pulse.Pulse(hz, 0.25f);
        float env = AttackDecay(t, 0.002f, 0.25f) * Gate(t, gate, release);
        out[at + i] += amp * env * lp.Low(v) * Taper(i, n);
    }
}

void AddLead(Mono& out, size_t at, float hz, float gate, float amp, LeadKind kind) {
    if (kind == LeadKind::Ocarina) {
        constexpr float release = 0.12f;
        size_t n = Span(out, at, gate + release);
        // Seeding from pitch and position gives a repeated render the same breath noise, while the
        // same note elsewhere usually gets a different one.
        Rng rng(static_cast<uint64_t>(hz * 100.0f) + at);
        Svf breath;
        breath.Set(hz * 2.5f, 2.0f);
        double phase = 0.0;
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) * kDt;
            // Phase is accumulated because the vibrato changes the frequency from sample to
            // sample.
            phase += hz * Vibrato(t, 0.2f, 0.006f, 5.5f) * kDt;
            float v = Sine(phase) + 0.18f * Sine(2.0 * phase) + 0.06f * Sine(3.0 * phase);
            v += 0.05f * breath.Band(rng.Bipolar());
            float env = AttackHoldRelease(t, 0.04f, std::max(0.0f, gate - 0.04f), release);
            out[at + i] += amp * env * v * Taper(i, n);
        }
        return;
    }
    constexpr float release = 0.09f;
    size_t n = Span(out, at, gate + release);
    Oscillator a, b(0.25f);
    Svf lp;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * kDt;
        if (i % kBlock == 0) lp.Set(2400.0f + 1600.0f * std::exp(-t / 0.1f), 0.8f);
        float f = hz * Vibrato(t, 0.18f, 0.005f, 5.8f);
        float v = 0.5f * a.Pulse(f * 0.997f, 0.5f) + 0.5f * b.Pulse(f * 1.003f, 0.35f);
        // The first factor is an accent that settles to 0.75. The second has a decay so long that
        // it acts as a pure attack; without it the note would jump in at 0.75.
        float env = (0.75f + 0.25f * AttackDecay(t, 0.006f, 0.15f)) * AttackDecay(t, 0.006f, 1e9f);
        out[at + i] += amp * env * Gate(t, gate, release) * lp.Low(v) * Taper(i, n);
    }
}

void AddBass(Mono& out, size_t at, float hz, float gate, float amp, BassKind kind, float cutoff) {
    constexpr float release = 0.05f;
    size_t n = Span(out, at, gate + release);
    // The round bass has no filter, so `cutoff` matters only to the other kind.
    if (kind == BassKind::Round) {
        Oscillator tri;
        double phase = 0.0;
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) * kDt;
            phase += hz * kDt;
            float v = Sine(phase) + 0.25f * Sine(2.0 * phase) + 0.2f * tri.Triangle(hz);
            float env = AttackDecay(t, 0.004f, 0.8f) * Gate(t, gate, release);
            out[at + i] += amp * env * v * Taper(i, n);
        }
        return;
    }
    Oscillator saw, sub;
    Svf lp;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * kDt;
        // The filter opens at 2.4 times `cutoff` and closes to 0.6 times: 1000 gives 2400 Hz
        // falling towards 600.
        if (i % kBlock == 0) lp.Set(cutoff * (0.6f + 1.8f * std::exp(-t / 0.09f)), 1.4f);
        float v = 0.6f * saw.Saw(hz) + 0.5f * sub.Sin(hz);
        float env = AttackDecay(t, 0.003f, 1e9f) * Gate(t, gate, release);
        out[at + i] += amp * env * lp.Low(v) * Taper(i, n);
    }
}

void AddBrass(Mono& out, size_t at, float hz, float gate, float amp) {
    constexpr float release = 0.2f;
    size_t n = Span(out, at, gate + release);
    Oscillator a, b(0.4f);
    Svf lp;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * kDt;
        if (i % kBlock == 0) {
            // Opens within a few hundredths of a second, then eases back to 0.65, the brassy bite
            // at the front of a note. At 523 Hz the cutoff starts at 823, passes 3000 and settles
            // near 2513 Hz.
            float swell = (1.0f - std::exp(-t / 0.05f)) * (0.65f + 0.35f * std::exp(-t / 0.4f));
            lp.Set(hz + 300.0f + 2600.0f * swell, 0.9f);
        }
        float f = hz * Vibrato(t, 0.15f, 0.004f, 5.2f);
        float v = 0.5f * (a.Saw(f * 0.9965f) + b.Saw(f * 1.0035f));
        float env = AttackHoldRelease(t, 0.025f, std::max(0.0f, gate - 0.025f), release);
        out[at + i] += amp * env * lp.Low(v) * Taper(i, n);
    }
}

Mono Kick(Rng& rng, float punch) {
    Mono out(Samples(0.45));
    OnePole clickLp;
    clickLp.Set(3500.0f);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * kDt;
        // The pitch drop makes the thump: punch 0.5 starts at 104.5 Hz and falls to 47. Punch
        // scales the click as well, so 0 leaves a plain 47 Hz tone.
        phase += (47.0f + 115.0f * punch * std::exp(-t / 0.035f)) * kDt;
        float body = Sine(phase) * AttackDecay(t, 0.0015f, 0.17f);
        float click = clickLp.Low(rng.Bipolar()) * 0.5f * punch * AttackDecay(t, 0.0005f, 0.004f);
        out[i] = (body + click) * Taper(i, out.size());
    }
    return out;
}

Mono Snare(Rng& rng) {
    Mono out(Samples(0.35));
    Svf hp, bp;
    hp.Set(1500.0f, 0.7f);
    bp.Set(3800.0f, 0.6f);
    OnePole top;
    top.Set(8000.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * kDt;
        float tone = (Sine(185.0f * t) + 0.6f * Sine(330.0f * t)) * 0.5f * AttackDecay(t, 0.001f, 0.05f);
        float noise = top.Low(hp.High(rng.Bipolar()));
        // The band filter is fed the noise already filtered above, so it adds a peak near 3800 Hz
        // without bringing back low rumble.
        noise = 0.6f * noise + 0.6f * bp.Band(noise);
        out[i] = (tone + noise * AttackDecay(t, 0.001f, 0.09f)) * Taper(i, out.size());
    }
    return out;
}

Mono Clap(Rng& rng) {
    Mono out(Samples(0.3));
    Svf bp;
    bp.Set(1250.0f, 1.4f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * kDt;
        float env = 0.0f;
        // Three quick bursts at 0, 11 and 22 ms, then a longer tail at 33 ms, imitate several
        // hands. This relies on AttackDecay giving 0 for the negative times before each onset.
        for (int k = 0; k < 3; ++k)
            env += 0.7f * AttackDecay(t - 0.011f * k, 0.0008f, 0.006f);
        env += AttackDecay(t - 0.033f, 0.001f, 0.09f);
        out[i] = bp.Band(rng.Bipolar()) * env * Taper(i, out.size());
    }
    return out;
}

namespace {

// Shared by both hats, so that closed and open differ only in length and decay and sound like one
// instrument.
Mono Hat(Rng& rng, float seconds, float tau) {
    Mono out(Samples(seconds));
    Svf hp;
    hp.Set(7000.0f, 0.7f);
    OnePole top;
    top.Set(10000.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * kDt;
        out[i] = top.Low(hp.High(rng.Bipolar())) * AttackDecay(t, 0.0008f, tau) * Taper(i, out.size());
    }
    return out;
}

} // namespace

Mono HatClosed(Rng& rng) {
    return Hat(rng, 0.12f, 0.025f);
}
Mono HatOpen(Rng& rng) {
    return Hat(rng, 0.55f, 0.16f);
}

Mono Shaker(Rng& rng) {
    Mono out(Samples(0.15));
    Svf bp;
    bp.Set(5500.0f, 1.2f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * kDt;
        // The 12 ms attack is much slower than that of the other drums, which turns the noise into
        // a swish instead of a hit.
        out[i] = bp.Band(rng.Bipolar()) * AttackDecay(t, 0.012f, 0.045f) * Taper(i, out.size());
    }
    return out;
}

Mono Crash(Rng& rng) {
    Mono out(Samples(2.4));
    Svf hp;
    hp.Set(3200.0f, 0.7f);
    OnePole top;
    top.Set(9000.0f);
    // Unrelated pitches, so they ring as metal rather than as a chord. They share the noise's
    // envelope and fade with it.
    constexpr std::array<float, 4> metal{3150.0f, 4320.0f, 5710.0f, 7090.0f};
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * kDt;
        float v = top.Low(hp.High(rng.Bipolar()));
        for (float f : metal)
            v += 0.05f * Sine(f * t);
        out[i] = v * AttackDecay(t, 0.002f, 0.75f) * Taper(i, out.size());
    }
    return out;
}

// Takes no Rng, so each call gives the same samples. The lower tone, about an octave down,
// outlasts the upper one and gives the click some body.
Mono Rim() {
    Mono out(Samples(0.06));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * kDt;
        float v = Sine(1650.0f * t) * AttackDecay(t, 0.0005f, 0.012f);
        v += 0.5f * Sine(820.0f * t) * AttackDecay(t, 0.0005f, 0.02f);
        out[i] = v * Taper(i, out.size());
    }
    return out;
}

} // namespace sfxgen
