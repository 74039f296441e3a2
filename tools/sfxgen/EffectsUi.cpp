/*
 * Builds each interface cue by allocating a silent buffer of fixed length, layering tones, noise
 * bursts and struck notes into it at offsets in seconds, and returning it. Where a cue has reverb
 * it runs last, so that it covers all the layers. Amplitudes mainly set the balance between
 * layers, since RenderEffect fixes the final peak. Cues with noise own an Rng with a seed not used
 * elsewhere here, so they do not depend on call order. Designated initialisers must follow the
 * field order of the struct, and fields left out take its defaults.
 */
#include "EffectKit.h"
#include "Effects.h"
#include "Instruments.h"

// Interface sounds: short, soft-edged and in tune with each other (mostly C major).
namespace sfxgen {

// A falling chirp gives the snap, a 330 Hz tone the body and a few milliseconds of noise the edge.
// The longest layer has length plus release of 0.06 s, inside the 0.09 s buffer.
Mono UiClick() {
    Mono out(Samples(0.09));
    Rng rng(101);
    AddTone(out, {.length = 0.02f,
                  .hz = 1500.0f,
                  .hzEnd = 900.0f,
                  .amp = 0.8f,
                  .attack = 0.0008f,
                  .decay = 0.012f,
                  .release = 0.03f});
    AddTone(
        out,
        {.length = 0.03f, .hz = 330.0f, .amp = 0.4f, .attack = 0.001f, .decay = 0.015f, .release = 0.03f});
    AddNoise(out, rng, {.decay = 0.003f, .length = 0.02f, .amp = 0.3f, .lowHz = 2000.0f, .highHz = 9000.0f});
    return out;
}

Mono UiPopupOpen() {
    Mono out(Samples(0.28));
    AddTone(out, {.length = 0.12f,
                  .hz = 400.0f,
                  .hzEnd = 900.0f,
                  .amp = 0.8f,
                  .attack = 0.006f,
                  .decay = 0.08f,
                  .release = 0.1f});
    // Stays exactly an octave above the first tone at both ends of the glide, so it is heard as
    // brightness rather than a second note. Change both pitch pairs together.
    AddTone(out, {.length = 0.12f,
                  .hz = 800.0f,
                  .hzEnd = 1800.0f,
                  .amp = 0.15f,
                  .attack = 0.006f,
                  .decay = 0.05f,
                  .release = 0.08f});
    return out;
}

// Answers UiPopupOpen by gliding the other way, 800 down to 380 Hz, in a slightly shorter clip.
Mono UiPopupClose() {
    Mono out(Samples(0.24));
    AddTone(out, {.length = 0.1f,
                  .hz = 800.0f,
                  .hzEnd = 380.0f,
                  .amp = 0.8f,
                  .attack = 0.004f,
                  .decay = 0.06f,
                  .release = 0.08f});
    return out;
}

Mono UiNotification() {
    Mono out(Samples(0.6));
    AddMallet(out, 0, MidiToHz(79), 0.6f, 0.12f);             // G5
    AddMallet(out, Samples(0.09), MidiToHz(84), 0.7f, 0.16f); // C6
    // Shares the 0.09 s offset of the C6 mallet and sits an octave above it, so the two fuse; move
    // them together.
    AddBell(out, Samples(0.09), MidiToHz(96), 0.08f, 0.15f);  // C7 shimmer
    AddReverb(out, 0.5f, 0.5f, 0.5f);
    return out;
}

Mono UiError() {
    Mono out(Samples(0.42));
    AddTone(out, {.length = 0.1f,
                  .hz = 311.1f,
                  .amp = 0.6f,
                  .attack = 0.004f,
                  .decay = 0.12f,
                  .release = 0.03f,
                  .wave = Wave::Square,
                  .cutoff = 1300.0f});
    // The first note's length and release end at 0.13 s, so 10 ms of silence separates the two.
    // Its pitch is a fourth lower, which makes the cue sink.
    AddTone(out, {.start = 0.14f,
                  .length = 0.18f,
                  .hz = 233.1f,
                  .amp = 0.6f,
                  .attack = 0.004f,
                  .decay = 0.15f,
                  .release = 0.06f,
                  .wave = Wave::Square,
                  .cutoff = 1100.0f});
    // This tone and the next double the two square notes an octave down, 155.6 under 311.1 and
    // 116.5 under 233.1 Hz, so their timing has to match.
    AddTone(out,
            {.length = 0.1f, .hz = 155.6f, .amp = 0.35f, .attack = 0.004f, .decay = 0.1f, .release = 0.03f});
    AddTone(out, {.start = 0.14f,
                  .length = 0.18f,
                  .hz = 116.5f,
                  .amp = 0.35f,
                  .attack = 0.004f,
                  .decay = 0.15f,
                  .release = 0.06f});
    return out;
}

Mono UiUnlock() {
    Mono out(Samples(1.1));
    Rng rng(102);
    constexpr float notes[] = {84, 88, 91, 96}; // C6 E6 G6 C7
    // Later, higher bells get longer decays, 0.3 up to 0.45 s. The last starts at 0.195 s and
    // would ring for 2.7 s, so AddBell cuts it at the buffer's end and tapers it.
    for (int k = 0; k < 4; ++k)
        AddBell(out, Samples(0.065 * k), MidiToHz(notes[k]), 0.35f, 0.3f + 0.05f * k);
    AddNoise(out, rng,
             {.start = 0.05f,
              .attack = 0.1f,
              .decay = 0.25f,
              .length = 0.8f,
              .amp = 0.12f,
              .bandHz = 6500.0f,
              .q = 2.0f});
    AddReverb(out, 0.7f, 0.4f, 0.7f);
    return out;
}

// Two tones an octave apart, the upper one dying first. Length plus release is at most 0.045 s, so
// the whole tick fits its 0.05 s buffer.
Mono UiScoreTick() {
    Mono out(Samples(0.05));
    AddTone(
        out,
        {.length = 0.01f, .hz = 1760.0f, .amp = 0.8f, .attack = 0.001f, .decay = 0.012f, .release = 0.035f});
    AddTone(
        out,
        {.length = 0.01f, .hz = 3520.0f, .amp = 0.15f, .attack = 0.001f, .decay = 0.006f, .release = 0.03f});
    return out;
}

Mono UiScoreDone() {
    Mono out(Samples(0.75));
    AddBell(out, 0, MidiToHz(88), 0.5f, 0.25f); // E6
    AddBell(out, 0, MidiToHz(95), 0.3f, 0.22f); // B6
    // E5, an octave below the first bell: with the B6 this makes an open fifth on E, struck all at
    // once.
    AddMallet(out, 0, MidiToHz(76), 0.4f, 0.2f);
    AddReverb(out, 0.55f, 0.5f, 0.5f);
    return out;
}

Mono UiTimer(bool high) {
    // A woodblock: the two alternate, tick then tock, as the revival clock runs down.
    Mono out(Samples(0.15));
    Rng rng(high ? 103 : 104);
    // The two pitches are about a fourth apart. The other layers are derived from this value, so
    // the low block gets its overtone at 2538 Hz and its noise band at 1880 Hz.
    float hz = high ? 1250.0f : 940.0f;
    AddTone(out, {.length = 0.02f,
                  .hz = hz,
                  .hzEnd = hz * 0.96f,
                  .amp = 0.8f,
                  .attack = 0.0008f,
                  .decay = 0.025f,
                  .release = 0.1f});
    AddTone(out, {.length = 0.01f,
                  .hz = hz * 2.7f,
                  .amp = 0.2f,
                  .attack = 0.0005f,
                  .decay = 0.006f,
                  .release = 0.03f});
    AddNoise(out, rng, {.decay = 0.002f, .length = 0.015f, .amp = 0.25f, .bandHz = hz * 2.0f, .q = 1.5f});
    return out;
}

Mono UiType() {
    // A short burst of keys, then a little bell as the score settles.
    Mono out(Samples(0.75));
    Rng rng(105);
    // Gaps of 70, 60, 80 and 60 ms; the unevenness makes it sound typed rather than mechanical.
    constexpr float keys[] = {0.0f, 0.07f, 0.13f, 0.21f, 0.27f};
    for (float at : keys) {
        AddNoise(out, rng,
                 {.start = at,
                  .decay = 0.002f,
                  .length = 0.012f,
                  .amp = 0.3f,
                  .lowHz = 1200.0f,
                  .highHz = 4500.0f});
        // The pitch comes from the same rng that feeds the noise, so changing the noise burst can
        // also change the pitches of later keys.
        AddTone(out, {.start = at,
                      .length = 0.005f,
                      .hz = rng.Range(600.0f, 900.0f),
                      .amp = 0.35f,
                      .attack = 0.0005f,
                      .decay = 0.008f,
                      .release = 0.02f});
    }
    AddBell(out, Samples(0.34), MidiToHz(91), 0.35f, 0.2f); // G6
    AddReverb(out, 0.4f, 0.5f, 0.35f);
    return out;
}

// Both layers share one pitch and timing; the triangle only thickens the beep. UiGo keeps this 880
// Hz as its lowest tone.
Mono UiCountdown() {
    Mono out(Samples(0.22));
    AddTone(out, {.length = 0.08f, .hz = 880.0f, .amp = 0.7f, .attack = 0.004f, .release = 0.08f});
    AddTone(out, {.length = 0.08f,
                  .hz = 880.0f,
                  .amp = 0.25f,
                  .attack = 0.004f,
                  .release = 0.08f,
                  .wave = Wave::Triangle});
    return out;
}

Mono UiGo() {
    Mono out(Samples(0.6));
    // An octave above the countdown beep. With the fifth at 1318.5 Hz and the 880 Hz below, it
    // resolves the count into an open chord.
    AddTone(out, {.length = 0.22f,
                  .hz = 1760.0f,
                  .amp = 0.45f,
                  .attack = 0.005f,
                  .release = 0.2f,
                  .wave = Wave::Square,
                  .cutoff = 3000.0f});
    AddTone(out, {.length = 0.22f, .hz = 1318.5f, .amp = 0.35f, .attack = 0.005f, .release = 0.2f});
    AddTone(out, {.length = 0.22f, .hz = 880.0f, .amp = 0.35f, .attack = 0.005f, .release = 0.2f});
    AddReverb(out, 0.5f, 0.5f, 0.4f);
    return out;
}

Mono UiPurchase() {
    // "Ka-ching": the drawer clunks, then the register bell rings.
    Mono out(Samples(0.9));
    Rng rng(106);
    AddNoise(out, rng, {.decay = 0.008f, .length = 0.04f, .amp = 0.6f, .highHz = 3000.0f});
    AddNoise(out, rng, {.start = 0.04f, .decay = 0.01f, .length = 0.05f, .amp = 0.5f, .highHz = 2500.0f});
    AddTone(out, {.length = 0.02f,
                  .hz = 180.0f,
                  .hzEnd = 90.0f,
                  .amp = 0.4f,
                  .attack = 0.001f,
                  .decay = 0.03f,
                  .release = 0.05f});
    // The bells enter while the second clunk burst, which runs to 0.09 s, is still sounding, so
    // the two halves join up.
    AddBell(out, Samples(0.07), MidiToHz(88), 0.45f, 0.4f); // E6
    AddBell(out, Samples(0.07), MidiToHz(95), 0.3f, 0.35f); // B6
    AddBell(out, Samples(0.1), MidiToHz(100), 0.15f, 0.3f); // E7
    // Loose change: starts are 30 ms apart with up to 10 ms of jitter, and each burst lasts 20 ms,
    // so neighbours can touch but not overlap.
    for (int k = 0; k < 6; ++k)
        AddNoise(out, rng,
                 {.start = 0.1f + 0.03f * k + rng.Range(0.0f, 0.01f),
                  .decay = 0.004f,
                  .length = 0.02f,
                  .amp = 0.12f,
                  .bandHz = 6000.0f,
                  .q = 3.0f});
    AddReverb(out, 0.5f, 0.4f, 0.4f);
    return out;
}

} // namespace sfxgen
