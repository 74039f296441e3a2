#pragma once
#include "Dsp.h"

// Voices shared by the music and the effects. Each Add* renders one note into `out` starting at
// sample `at` (the buffer is not grown: a note running past the end is cut), with `gate` the
// held length in seconds; the release rings on after it. Every note starts and ends at zero.
namespace sfxgen {

enum class LeadKind { Ocarina, Square };
enum class BassKind { Round, Synth };

void AddBell(Mono& out, size_t at, float hz, float amp, float decay);
void AddMallet(Mono& out, size_t at, float hz, float amp, float decay = 0.45f);
void AddEPiano(Mono& out, size_t at, float hz, float gate, float amp);
void AddPad(Mono& out, size_t at, float hz, float gate, float amp, float cutoff);
void AddPluck(Mono& out, size_t at, float hz, float gate, float amp, float brightness);
void AddLead(Mono& out, size_t at, float hz, float gate, float amp, LeadKind kind);
void AddBass(Mono& out, size_t at, float hz, float gate, float amp, BassKind kind, float cutoff = 900.0f);
void AddBrass(Mono& out, size_t at, float hz, float gate, float amp);

// Drum one-shots, rendered once and mixed in wherever they are struck.
Mono Kick(Rng& rng, float punch = 1.0f);
Mono Snare(Rng& rng);
Mono Clap(Rng& rng);
Mono HatClosed(Rng& rng);
Mono HatOpen(Rng& rng);
Mono Shaker(Rng& rng);
Mono Crash(Rng& rng);
Mono Rim();

} // namespace sfxgen
