#include "EffectKit.h"
#include "Effects.h"
#include "Instruments.h"

#include <algorithm>

// Sounds of play and of the meta-game: impacts, pickups, jingles and the prize wheel.
namespace sfxgen {

Mono PlayIntro() {
    // A bright rising arpeggio over a soft C major swell: the game says hello.
    Mono out(Samples(1.6));
    Rng rng(201);
    constexpr float notes[] = {72, 79, 84, 88, 91}; // C5 G5 C6 E6 G6
    for (int k = 0; k < 5; ++k)
        AddBell(out, Samples(0.08 * k), MidiToHz(notes[k]), 0.3f, 0.35f + 0.05f * k);
    for (float n : {60.0f, 64.0f, 67.0f, 72.0f})
        AddPad(out, 0, MidiToHz(n), 0.7f, 0.12f, 1800.0f);
    AddNoise(out, rng,
             {.start = 0.2f,
              .attack = 0.2f,
              .decay = 0.3f,
              .length = 1.0f,
              .amp = 0.06f,
              .bandHz = 6500.0f,
              .q = 2.0f});
    AddReverb(out, 0.75f, 0.4f, 0.8f);
    return out;
}

Mono PlayWin() {
    // Level complete: a brass pickup into a held C major chord with a timpani hit and a sparkle.
    Mono out(Samples(2.2));
    Rng rng(202);
    struct Step {
        float at, gate, midi;
    };
    constexpr Step pickup[] = {{0.0f, 0.09f, 67}, {0.11f, 0.09f, 72}, {0.22f, 0.09f, 76}, {0.33f, 0.12f, 79}};
    for (const auto& s : pickup)
        AddBrass(out, Samples(s.at), MidiToHz(s.midi), s.gate, 0.4f);
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f})
        AddBrass(out, Samples(0.5), MidiToHz(n), 0.85f, 0.3f);
    AddBass(out, Samples(0.5), MidiToHz(48), 0.8f, 0.35f, BassKind::Round);
    Mono timpani = Kick(rng, 0.5f);
    Mix(out, timpani, Samples(0.5), 0.6f);
    AddBell(out, Samples(0.5), MidiToHz(96), 0.2f, 0.5f);
    AddBell(out, Samples(0.58), MidiToHz(100), 0.15f, 0.45f);
    AddReverb(out, 0.7f, 0.4f, 0.7f);
    return out;
}

Mono PlayYouLose() {
    // The sad trombone: four falling "wah" notes, the last one wobbling.
    Mono out(Samples(2.3));
    struct Step {
        float at, gate, midi;
    };
    constexpr Step steps[] = {{0.0f, 0.32f, 67}, {0.4f, 0.32f, 66}, {0.8f, 0.32f, 65}, {1.2f, 0.75f, 64}};
    for (const auto& s : steps) {
        size_t at = Samples(s.at);
        size_t n = std::min(Samples(s.gate + 0.2f), out.size() - at);
        Oscillator a, b(0.3f);
        Svf lp;
        float hz = MidiToHz(s.midi - 12.0f);
        bool last = s.gate > 0.5f;
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float wah = std::sin(kPi * std::min(t / s.gate, 1.0f));
            if (i % 16 == 0) lp.Set(350.0f + 1400.0f * wah, 1.6f);
            float f = hz * (last ? 1.0f + 0.025f * Sine(5.0f * t) * std::min(t / 0.2f, 1.0f) : 1.0f);
            float v = 0.5f * (a.Saw(f * 0.997f) + b.Saw(f * 1.003f));
            float env = AttackHoldRelease(t, 0.03f, s.gate - 0.03f, 0.2f);
            out[at + i] += 0.7f * env * lp.Low(v);
        }
    }
    AddReverb(out, 0.55f, 0.5f, 0.45f);
    return out;
}

Mono PlayDie() {
    // A wobbling fall in pitch, with a soft puff as the character goes down.
    Mono out(Samples(0.95));
    Rng rng(203);
    AddTone(out, {.length = 0.75f,
                  .hz = 700.0f,
                  .hzEnd = 120.0f,
                  .amp = 0.6f,
                  .attack = 0.01f,
                  .decay = 0.6f,
                  .release = 0.15f,
                  .wave = Wave::Triangle,
                  .vibratoDepth = 0.03f,
                  .vibratoRate = 9.0f});
    AddTone(out, {.length = 0.75f,
                  .hz = 700.0f,
                  .hzEnd = 120.0f,
                  .amp = 0.4f,
                  .attack = 0.01f,
                  .decay = 0.6f,
                  .release = 0.15f,
                  .vibratoDepth = 0.03f,
                  .vibratoRate = 9.0f});
    AddNoise(out, rng, {.attack = 0.005f, .decay = 0.06f, .length = 0.3f, .amp = 0.35f, .highHz = 1000.0f});
    return out;
}

Mono PlayHitBody() {
    // A meteorite hitting the character: a punchy thump with a gritty crunch and a slap on top,
    // so it still reads on a phone speaker.
    Mono out(Samples(0.38));
    Rng rng(204);
    AddTone(out, {.length = 0.12f,
                  .hz = 180.0f,
                  .hzEnd = 60.0f,
                  .amp = 0.8f,
                  .attack = 0.001f,
                  .decay = 0.08f,
                  .release = 0.2f});
    AddTone(out, {.length = 0.04f,
                  .hz = 520.0f,
                  .hzEnd = 260.0f,
                  .amp = 0.35f,
                  .attack = 0.001f,
                  .decay = 0.03f,
                  .release = 0.05f,
                  .wave = Wave::Triangle});
    AddNoise(out, rng,
             {.attack = 0.001f, .decay = 0.06f, .length = 0.28f, .amp = 1.2f, .bandHz = 1100.0f, .q = 0.9f});
    AddNoise(out, rng,
             {.attack = 0.0005f,
              .decay = 0.012f,
              .length = 0.05f,
              .amp = 0.35f,
              .lowHz = 2500.0f,
              .highHz = 7000.0f});
    return out;
}

Mono PlayReward() {
    // Heart caught: a little upward bloop into a sparkling E major arpeggio.
    Mono out(Samples(0.8));
    AddTone(out, {.length = 0.07f,
                  .hz = 500.0f,
                  .hzEnd = 1000.0f,
                  .amp = 0.5f,
                  .attack = 0.004f,
                  .decay = 0.05f,
                  .release = 0.06f});
    constexpr float notes[] = {88, 92, 95, 100}; // E6 G#6 B6 E7
    for (int k = 0; k < 4; ++k)
        AddBell(out, Samples(0.04 + 0.05 * k), MidiToHz(notes[k]), 0.35f, 0.18f + 0.04f * k);
    AddReverb(out, 0.5f, 0.4f, 0.5f);
    return out;
}

Mono PlayMeteorGround() {
    // Heard many times a second, so soft and short: a low thud with a dusty crumble that a
    // small speaker can still carry.
    Mono out(Samples(0.4));
    Rng rng(205);
    AddTone(out, {.length = 0.08f,
                  .hz = 150.0f,
                  .hzEnd = 70.0f,
                  .amp = 0.8f,
                  .attack = 0.002f,
                  .decay = 0.07f,
                  .release = 0.15f});
    AddNoise(out, rng,
             {.attack = 0.002f, .decay = 0.08f, .length = 0.35f, .amp = 0.7f, .bandHz = 700.0f, .q = 0.8f});
    for (int k = 0; k < 5; ++k)
        AddNoise(out, rng,
                 {.start = 0.02f + 0.035f * k + rng.Range(0.0f, 0.015f),
                  .attack = 0.001f,
                  .decay = 0.01f,
                  .length = 0.04f,
                  .amp = rng.Range(0.1f, 0.2f),
                  .bandHz = rng.Range(900.0f, 1800.0f),
                  .q = 1.2f});
    return out;
}

Mono PlayCoin() {
    // The classic two-note coin: B5 then a ringing E6.
    Mono out(Samples(0.5));
    AddTone(out, {.length = 0.055f,
                  .hz = 987.8f,
                  .amp = 0.35f,
                  .attack = 0.001f,
                  .release = 0.01f,
                  .wave = Wave::Square,
                  .cutoff = 5000.0f});
    AddTone(out, {.start = 0.06f,
                  .length = 0.3f,
                  .hz = 1318.5f,
                  .amp = 0.35f,
                  .attack = 0.001f,
                  .decay = 0.15f,
                  .release = 0.1f,
                  .wave = Wave::Square,
                  .cutoff = 5000.0f});
    AddBell(out, Samples(0.06), 1318.5f, 0.3f, 0.15f);
    return out;
}

Mono PlayCoinFly() {
    // Coins flying to the counter: an airy rising whoosh with a few tiny glints.
    Mono out(Samples(0.55));
    Rng rng(206);
    Svf bp;
    OnePole soften;
    soften.Set(7000.0f);
    size_t n = Samples(0.45);
    for (size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        if (i % 16 == 0) bp.Set(600.0f * std::pow(5.0f, x), 1.8f);
        out[i] += 0.6f * std::sin(kPi * x) * std::sin(kPi * x) * soften.Low(bp.Band(rng.Bipolar()));
    }
    constexpr float glints[] = {100, 103, 105}; // E7 G7 A7
    for (int k = 0; k < 3; ++k)
        AddBell(out, Samples(0.1 + 0.1 * k), MidiToHz(glints[k]), 0.15f, 0.08f);
    return out;
}

Mono PlayWheelTick() {
    Mono out(Samples(0.04));
    Rng rng(207);
    AddTone(
        out,
        {.length = 0.005f, .hz = 2200.0f, .amp = 0.7f, .attack = 0.0004f, .decay = 0.004f, .release = 0.02f});
    AddNoise(out, rng, {.attack = 0.0003f, .decay = 0.002f, .length = 0.012f, .amp = 0.4f, .lowHz = 3000.0f});
    return out;
}

Mono PlayWheelWin() {
    // Prize: marimba run up two octaves, then a bell chord.
    Mono out(Samples(1.4));
    constexpr float run[] = {72, 76, 79, 84, 88, 91}; // C5 .. G6
    for (int k = 0; k < 6; ++k)
        AddMallet(out, Samples(0.055 * k), MidiToHz(run[k]), 0.45f, 0.2f);
    for (float n : {84.0f, 88.0f, 91.0f, 96.0f})
        AddBell(out, Samples(0.36), MidiToHz(n), 0.22f, 0.4f);
    AddBrass(out, Samples(0.36), MidiToHz(60), 0.4f, 0.25f);
    AddBrass(out, Samples(0.36), MidiToHz(67), 0.4f, 0.2f);
    AddReverb(out, 0.65f, 0.4f, 0.6f);
    return out;
}

Mono PlayGiftOpen() {
    // A pop, a rustle of paper, then a sparkle rising out of the box.
    Mono out(Samples(1.1));
    Rng rng(208);
    AddTone(out, {.length = 0.05f,
                  .hz = 300.0f,
                  .hzEnd = 150.0f,
                  .amp = 0.6f,
                  .attack = 0.001f,
                  .decay = 0.04f,
                  .release = 0.06f});
    AddNoise(out, rng, {.attack = 0.001f, .decay = 0.015f, .length = 0.06f, .amp = 0.5f, .highHz = 2500.0f});
    for (int k = 0; k < 10; ++k)
        AddNoise(out, rng,
                 {.start = 0.03f + 0.02f * k,
                  .attack = 0.002f,
                  .decay = 0.012f,
                  .length = 0.04f,
                  .amp = rng.Range(0.1f, 0.25f),
                  .bandHz = rng.Range(2500.0f, 4500.0f),
                  .q = 1.2f});
    constexpr float notes[] = {91, 95, 98, 103}; // G6 B6 D7 G7
    for (int k = 0; k < 4; ++k)
        AddBell(out, Samples(0.2 + 0.06 * k), MidiToHz(notes[k]), 0.3f, 0.25f);
    AddNoise(out, rng,
             {.start = 0.2f,
              .attack = 0.1f,
              .decay = 0.2f,
              .length = 0.7f,
              .amp = 0.08f,
              .bandHz = 6500.0f,
              .q = 2.0f});
    AddReverb(out, 0.6f, 0.4f, 0.6f);
    return out;
}

} // namespace sfxgen
