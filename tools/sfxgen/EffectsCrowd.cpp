/*
 * Renders two crowd clips, each from its own Rng seeded with the variant number. Both lean on
 * Chorus, which works in two stages: AddVoice piles voices into two shared buffers, then Sing
 * filters the finished sum once, so every voice has to be added before Sing is called. Applause
 * layers copies of a few prepared claps first and fits the sung cheers to their level afterwards.
 * Reverb comes last in both, over the complete mix.
 */
#include "EffectKit.h"
#include "Effects.h"

#include <algorithm>
#include <array>

// Crowd reactions built from many small voices: sung "ooh"s through vowel formants, and
// applause from hundreds of short filtered-noise claps.
namespace sfxgen {

namespace {

// Flat at both ends, so the two halves of a voice's pitch curve meet without a corner.
// Smooth(0.25) is 0.0625 * 2.5, about 0.16.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

struct Vowel {
    float f1, f2, f3;
};

// Many sawtooth voices, each with its own pitch curve, summed before one shared vowel filter.
struct Chorus {
    Mono source;
    // Kept apart from source because Sing sends breath through the formants but leaves it out of
    // the chest layer.
    Mono breath;
    explicit Chorus(size_t n) : source(n, 0.0f), breath(n, 0.0f) {}

    // `rise` is where the pitch peaks after the first quarter, `fall` where it ends.
    void AddVoice(Rng& rng, float onset, float length, float f0, float rise, float fall, float amp) {
        size_t at = Samples(onset);
        if (at >= source.size()) return;
        // A voice running past the end is cut here; the check above keeps this unsigned
        // subtraction from wrapping.
        size_t n = std::min(Samples(length), source.size() - at);
        Oscillator osc(rng.Uniform());
        float vibRate = rng.Range(4.5f, 6.5f), vibDepth = rng.Range(0.008f, 0.02f), vibPhase = rng.Uniform();
        // A 0.35 s cheer gets 0.14 s of release and 0.06 s of hold. Below 0.25 s the hold would
        // turn negative, hence the clamp in env.
        float release = std::min(0.5f, length * 0.4f);
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float x = t / length;
            // With rise 1.05 and fall 0.8, the multiplier reaches 1.05 at x = 0.25 and is back
            // down to 0.925 at x = 0.625.
            float curve = x < 0.25f ? 1.0f + (rise - 1.0f) * Smooth(x / 0.25f)
                                    : rise + (fall - rise) * Smooth((x - 0.25f) / 0.75f);
            float hz = f0 * curve * (1.0f + vibDepth * Sine(vibRate * t + vibPhase));
            float env = amp * AttackHoldRelease(t, 0.15f, std::max(0.0f, length - 0.15f - release), release);
            source[at + i] += env * osc.Saw(hz);
            breath[at + i] += env * 0.12f * rng.Bipolar();
        }
    }

    // The vowel glides from `from` to `to` over the clip.
    Mono Sing(Vowel from, Vowel to) const {
        Mono out(source.size(), 0.0f);
        Svf f1, f2, f3;
        OnePole chest;
        chest.Set(300.0f);
        for (size_t i = 0; i < out.size(); ++i) {
            // The glide is slow enough to retune in steps of 32 samples; sample 0 qualifies, so
            // the filters are set before first use.
            if (i % 32 == 0) {
                float x = static_cast<float>(i) / static_cast<float>(out.size());
                f1.Set(from.f1 + (to.f1 - from.f1) * x, 6.0f);
                f2.Set(from.f2 + (to.f2 - from.f2) * x, 7.0f);
                f3.Set(from.f3 + (to.f3 - from.f3) * x, 8.0f);
            }
            float in = source[i] + breath[i];
            // The divisors repeat the Q values given to Set above, so change them in pairs.
            out[i] = f1.Band(in) / 6.0f + 0.55f * f2.Band(in) / 7.0f + 0.15f * f3.Band(in) / 8.0f +
                     0.3f * chest.Low(source[i]);
        }
        return out;
    }
};

} // namespace

Mono CrowdOohs(int variant) {
    // A disappointed crowd: pitch lifts a little, then sinks as the "ooh" falls away.
    Rng rng(300 + static_cast<uint64_t>(variant));
    float length = 1.8f + 0.15f * static_cast<float>(variant);
    // Voices end by `length` at the latest, which leaves the extra 0.4 s free of singing.
    Chorus chorus(Samples(length + 0.4f));
    for (int v = 0; v < 18; ++v) {
        bool low = rng.Uniform() < 0.5f;
        float f0 = low ? rng.Range(105.0f, 150.0f) : rng.Range(190.0f, 260.0f);
        float onset = rng.Range(0.0f, 0.15f);
        chorus.AddVoice(rng, onset, length - onset - rng.Range(0.0f, 0.3f), f0, rng.Range(1.02f, 1.08f),
                        rng.Range(0.76f, 0.88f), rng.Range(0.5f, 1.0f));
    }
    constexpr std::array<Vowel, 3> starts{{{520, 900, 2400}, {450, 850, 2450}, {600, 950, 2400}}};
    // Variants 1, 2 and 3 pick the three starting vowels in order; 4 wraps round to the first.
    Mono out = chorus.Sing(starts[static_cast<size_t>(variant - 1) % 3], {360, 760, 2350});
    AddReverb(out, 0.6f, 0.5f, 0.5f);
    return out;
}

Mono CrowdApplause(int variant) {
    Rng rng(400 + static_cast<uint64_t>(variant));
    float length = 2.6f + 0.2f * static_cast<float>(variant);
    Mono out(Samples(length));

    std::array<Mono, 8> claps;
    for (auto& clap : claps) {
        clap.assign(Samples(0.04), 0.0f);
        Svf bp;
        bp.Set(rng.Range(900.0f, 2600.0f), rng.Range(1.0f, 2.0f));
        OnePole soften;
        soften.Set(7000.0f);
        float attack = rng.Range(0.0008f, 0.002f), decay = rng.Range(0.005f, 0.012f);
        for (size_t i = 0; i < clap.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Linear fade over the last 100 samples, so a clap does not end in a click.
            float tail = std::min(1.0f, static_cast<float>(clap.size() - i) / 100.0f);
            clap[i] = soften.Low(bp.Band(rng.Bipolar())) * AttackDecay(t, attack, decay) * tail;
        }
        // Evens out the random filter settings, leaving loudness to the gains used when mixing.
        NormalisePeak(clap, 0.0f);
    }
    for (int c = 0; c < 30; ++c) {
        float rate = rng.Range(3.5f, 5.5f), gain = rng.Range(0.3f, 1.0f);
        // Stopping 0.3 s early leaves room for the last 0.04 s clap to finish.
        float t = rng.Range(0.0f, 0.2f), stop = rng.Range(length * 0.55f, length - 0.3f);
        while (t < stop) {
            float swell = std::min(1.0f, 0.4f + 0.6f * t / 0.25f);
            Mix(out, claps[static_cast<size_t>(rng.Int(0, 7))], Samples(t),
                gain * swell * rng.Range(0.7f, 1.0f));
            // At 4 claps a second the gap is 0.225 to 0.275 s; the jitter adds up, so clappers
            // drift out of step.
            t += rng.Range(0.9f, 1.1f) / rate;
        }
    }

    // A few happy "woo"s on top.
    Chorus cheers(out.size());
    for (int k = 0; k < 6; ++k)
        cheers.AddVoice(rng, rng.Range(0.1f, 0.8f), rng.Range(0.35f, 0.7f), rng.Range(280.0f, 480.0f),
                        rng.Range(1.2f, 1.3f), rng.Range(1.05f, 1.15f), rng.Range(0.6f, 1.0f));
    Mono woo = cheers.Sing({330, 800, 2300}, {400, 1000, 2500});
    // Both peaks are taken before mixing, so the cheers land at 35% of the applause alone.
    float clapPeak = Peak(out), wooPeak = Peak(woo);
    if (wooPeak > 0.0f) Mix(out, woo, 0, 0.35f * clapPeak / wooPeak);
    AddReverb(out, 0.55f, 0.5f, 0.35f);
    return out;
}

} // namespace sfxgen
