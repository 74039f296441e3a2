/*
 * Adds synthesised tones, filtered noise and reverb to a buffer the caller has already sized. Each
 * call mixes on top of what is there, so layers build up one call at a time; tones and noise that
 * start past the end are skipped, and longer ones are cut off. Filter and oscillator state lives
 * only within a call.
 */
#include "EffectKit.h"

#include <algorithm>

namespace sfxgen {

void AddTone(Mono& out, const Tone& tone) {
    size_t at = Samples(tone.start);
    if (at >= out.size()) return;
    size_t n = std::min(Samples(tone.length + tone.release), out.size() - at);
    Oscillator osc;
    Svf lp;
    if (tone.cutoff > 0.0f) lp.Set(tone.cutoff, 0.7f);
    // Gliding in the logarithm moves the pitch by equal intervals in equal times: from 440 to 880
    // Hz, the midpoint is about 622 Hz.
    float glide = tone.hzEnd > 0.0f ? std::log(tone.hzEnd / tone.hz) : 0.0f;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float hz = tone.hz * std::exp(glide * std::min(t / tone.length, 1.0f));
        if (tone.vibratoDepth > 0.0f) hz *= 1.0f + tone.vibratoDepth * Sine(tone.vibratoRate * t);
        float v = 0.0f;
        switch (tone.wave) {
        case Wave::Sine:
            v = osc.Sin(hz);
            break;
        case Wave::Triangle:
            v = osc.Triangle(hz);
            break;
        case Wave::Square:
            v = osc.Pulse(hz, 0.5f);
            break;
        case Wave::Saw:
            v = osc.Saw(hz);
            break;
        }
        if (tone.cutoff > 0.0f) v = lp.Low(v);
        // Without a decay, the huge time constant keeps the level practically flat after the
        // attack.
        float env =
            tone.decay > 0.0f ? AttackDecay(t, tone.attack, tone.decay) : AttackDecay(t, tone.attack, 1e9f);
        if (t > tone.length) {
            float r = (t - tone.length) / tone.release;
            env *= r >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos(kPi * r);
        }
        out[at + i] += tone.amp * env * v;
    }
}

void AddNoise(Mono& out, Rng& rng, const Noise& noise) {
    size_t at = Samples(noise.start);
    if (at >= out.size()) return;
    size_t n = std::min(Samples(noise.length), out.size() - at);
    Svf hp, lp, bp;
    OnePole soften; // a band-pass alone leaks hiss far above its centre
    if (noise.lowHz > 0.0f) hp.Set(noise.lowHz, 0.7f);
    if (noise.highHz > 0.0f) lp.Set(noise.highHz, 0.7f);
    if (noise.bandHz > 0.0f) bp.Set(noise.bandHz, noise.q);
    // Follows the band centre an octave up: 500 Hz gives 1000 Hz, and centres above 6000 Hz stay
    // at 12000 Hz.
    soften.Set(std::min(2.0f * noise.bandHz, 12000.0f));
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Draws once per sample, so adding or reordering noise calls changes later sounds that
        // share this generator.
        float v = rng.Bipolar();
        if (noise.lowHz > 0.0f) v = hp.High(v);
        if (noise.highHz > 0.0f) v = lp.Low(v);
        if (noise.bandHz > 0.0f) v = soften.Low(bp.Band(v));
        // Ramps the last 220 samples (about 5 ms) down so the cut does not click.
        float tail = std::min(1.0f, static_cast<float>(n - i) / 220.0f);
        out[at + i] += noise.amp * AttackDecay(t, noise.attack, noise.decay) * tail * v;
    }
}

void AddReverb(Mono& buf, float room, float damping, float wet) {
    Mono dry = buf;
    Reverb reverb(room, damping, 1.0f);
    reverb.AddTo(dry, buf, wet);
}

} // namespace sfxgen
