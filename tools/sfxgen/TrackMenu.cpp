/*
 * Renders a looping track from a written chord list, three melodies and a small drum kit. For each
 * bar, Drums and Harmony look up the section and write into the buses of a shared Session; Tunes
 * then lays the melodies over the finished bars. The last bar is treated apart in both drums and
 * harmony so that it leads back to the first. Mixdown comes last, once every part has been
 * written.
 */
#include "Instruments.h"
#include "Notation.h"
#include "Session.h"
#include "Tracks.h"

#include <array>
#include <string_view>

// The menu loop: 90 bpm in C major, electric piano, marimba arpeggios, a soft ocarina tune and
// light percussion. 24 bars: intro, tune A, tune B, a bell outro that walks back into the intro.
namespace sfxgen {

namespace {

// 24 bars of four beats at 90 bpm last 64 seconds.
constexpr int kBars = 24;

// One chord per bar, indexed directly by bar number. A list that is too short would still compile,
// but its empty entries would make Voicing throw.
constexpr std::array<std::string_view, kBars> kChords{
    "C", "Am7", "Fmaj7", "G",                           // intro
    "C", "Am",  "F",     "G",  "C", "Am", "Fmaj7", "G", // tune A
    "F", "G",   "Em7",   "Am", "F", "G",  "Am7",   "G", // tune B
    "C", "Am7", "Fmaj7", "G"};                          // outro

enum class Section { Intro, TuneA, TuneB, Outro };

// The limits are exclusive and must agree with the start bars in Tunes: 4, 12 and 20.
Section SectionOf(int bar) {
    if (bar < 4) return Section::Intro;
    if (bar < 12) return Section::TuneA;
    if (bar < 20) return Section::TuneB;
    return Section::Outro;
}

// Eighth-note units; one bar is 8 units.
constexpr std::string_view kTuneA =
    "E5:3 D5:1 C5:2 E5:2 | A5:4 G5:2 E5:2 | F5:3 E5:1 D5:2 C5:2 | D5:6 r:2 | "
    "E5:3 D5:1 C5:2 G5:2 | A5:3 B5:1 C6:2 A5:2 | A5:3 G5:1 F5:2 C5:2 | G5:4 F5:2 D5:2";
constexpr std::string_view kTuneB =
    "C6:4 A5:2 C6:2 | D6:4 B5:2 G5:2 | E6:3 D6:1 B5:2 G5:2 | A5:6 r:2 | "
    "A5:2 C6:2 F6:3 E6:1 | D6:3 C6:1 B5:2 D6:2 | C6:3 B5:1 A5:2 E5:2 | G5:4 B5:2 D6:2";
constexpr std::string_view kOutro = "G5:2 E5:2 C5:4 | A5:2 E5:2 C5:4 | F5:2 A5:2 C6:4 | B5:2 G5:2 D5:2 r:2";

struct Buses {
    int kick, rim, shaker, clap, bass, piano, pad, mallet, lead, bell;
};

struct Kit {
    Mono kick, clap, rim;
    std::array<Mono, 4> shakers;
    static Kit Make() {
        // The kick, clap and shakers share this generator in call order, so moving one can change
        // the others. Rim takes no generator.
        Rng rng(7);
        Kit k;
        k.kick = Kick(rng, 0.7f);
        k.clap = Clap(rng);
        k.rim = Rim();
        // Four renderings to pick from, so that neighbouring strokes can differ.
        for (auto& sh : k.shakers)
            sh = Shaker(rng);
        return k;
    }
};

void Drums(Session& s, const Buses& b, const Kit& kit, int bar) {
    // A seed for each bar, so that editing one bar doesn't shift the random choices in the others.
    Rng rng(1000 + static_cast<uint64_t>(bar));
    // The names bind by position, so they must follow the order in which Kit declares its fields,
    // not the order in which Make fills them.
    const auto& [kick, clap, rim, shakers] = kit;
    double top = bar * 4.0;
    Section sec = SectionOf(bar);
    // The shaker enters halfway through the intro, at bar 2, and then plays to the end.
    bool shakerOn = sec != Section::Intro || bar >= 2;
    if (shakerOn) {
        for (int e = 0; e < 8; ++e) {
            // Offbeat eighths are the strong ones, 0.9 against 0.55, and each stroke is scaled
            // down by up to 15 percent at random.
            float vel = (e % 2 ? 0.9f : 0.55f) * rng.Range(0.85f, 1.0f);
            s.Hit(b.shaker, shakers[static_cast<size_t>(rng.Int(0, 3))], top + e * 0.5, vel);
        }
    }
    if (sec == Section::Intro) {
        // A single stroke on the last eighth of the intro, leading into tune A.
        if (bar == 3) s.Hit(b.rim, rim, top + 3.5, 0.6f);
        return;
    }
    if (bar == kBars - 1) {
        // Last bar thins out and rolls back into the intro.
        s.Hit(b.kick, kick, top, 1.0f);
        // Four strokes on beats 2, 2.5, 3 and 3.5 with rising gains of 0.45, 0.6, 0.75 and 0.9.
        for (int k = 0; k < 4; ++k)
            s.Hit(b.rim, rim, top + 2.0 + 0.5 * k, 0.45f + 0.15f * k);
        return;
    }
    // The basic pattern for the tunes and the outro: kick on beats 0 and 2.5, rim on 1 and 3. Tune
    // B adds to it below instead of replacing it.
    s.Hit(b.kick, kick, top, 1.0f);
    s.Hit(b.kick, kick, top + 2.5, 0.8f);
    s.Hit(b.rim, rim, top + 1.0, 0.8f);
    s.Hit(b.rim, rim, top + 3.0, 0.8f);
    if (sec == Section::TuneB) {
        s.Hit(b.kick, kick, top + 1.5, 0.55f);
        s.Hit(b.clap, clap, top + 1.0, 0.7f);
        s.Hit(b.clap, clap, top + 3.0, 0.7f);
    }
}

void Harmony(Session& s, const Buses& b, int bar) {
    std::string_view chord = kChords[static_cast<size_t>(bar)];
    double top = bar * 4.0;
    Section sec = SectionOf(bar);
    // Notes fall in 55 to 66, so the lowest is often not the root: C comes out as 55, 60, 64 and
    // Am7 as 55, 57, 60, 64.
    auto voicing = Voicing(chord, 55);
    // The bass root lies between 36 for C and 47 for B.
    int root = 36 + ChordRoot(chord);

    // Electric piano comping.
    struct Hit {
        double beat, gate;
    };
    // Starts and gates are in beats within the bar. The last bar gets one short chord, which
    // leaves room for the bass walk and the rim roll.
    std::vector<Hit> hits;
    if (sec == Section::Intro)
        hits = {{0.0, 3.8}};
    else if (sec == Section::TuneB)
        hits = {{0.0, 0.9}, {1.5, 0.45}, {2.0, 0.9}, {3.5, 0.45}};
    else if (bar == kBars - 1)
        hits = {{0.0, 2.0}};
    else
        hits = {{0.0, 1.4}, {1.5, 0.9}, {3.0, 0.9}};
    // Chord notes are spread by 0.012 beats, 8 ms at 90 bpm, from the lowest up, so a four-note
    // chord takes 24 ms to sound in full, like a light strum.
    for (const auto& h : hits)
        for (size_t k = 0; k < voicing.size(); ++k)
            AddEPiano(s.Signal(b.piano), s.At(top + h.beat + 0.012 * static_cast<double>(k)),
                      MidiToHz(static_cast<float>(voicing[k])), s.Seconds(h.gate), 0.3f);

    // Pad holds the chord an octave up, softly.
    for (int n : voicing)
        AddPad(s.Signal(b.pad), s.At(top), MidiToHz(static_cast<float>(n + 12)), s.Seconds(3.9), 0.3f,
               1400.0f);

    // Bass.
    if (sec == Section::Intro) {
        AddBass(s.Signal(b.bass), s.At(top), MidiToHz(static_cast<float>(root)), s.Seconds(3.6), 0.8f,
                BassKind::Round);
    } else if (bar == kBars - 1) {
        // The lengths are in whole beats and add up to 4, as ParseBars demands. The line steps
        // down from G2 to D2, one tone above the C that opens the loop.
        for (const auto& n : ParseBars("G2:2 F2:1 E2:0.5 D2:0.5", top, 1.0, 1))
            AddBass(s.Signal(b.bass), s.At(n.beat), MidiToHz(static_cast<float>(n.midi)),
                    s.Seconds(n.length * 0.9), 0.8f, BassKind::Round);
    } else {
        struct Step {
            double beat, gate;
            int offset;
        };
        // Offsets are semitones above the root: the root twice, then the fifth on beat 2 and the
        // octave on beat 3.
        constexpr std::array<Step, 4> steps{{{0.0, 1.3, 0}, {1.5, 0.4, 0}, {2.0, 0.9, 7}, {3.0, 0.9, 12}}};
        for (const auto& st : steps)
            AddBass(s.Signal(b.bass), s.At(top + st.beat), MidiToHz(static_cast<float>(root + st.offset)),
                    s.Seconds(st.gate), 0.8f, BassKind::Round);
    }

    // Marimba arpeggio, or a bell sparkle on the downbeat during tune B.
    if (sec == Section::TuneB) {
        AddBell(s.Signal(b.bell), s.At(top), MidiToHz(static_cast<float>(voicing.back() + 24)), 0.35f, 0.8f);
        return;
    }
    std::vector<int> arp = voicing;
    // The lowest note an octave up serves as the fourth step for triads: C gives 55, 60, 64, 67.
    // Chords with four notes already fill the pattern, so the added note isn't reached.
    arp.push_back(voicing.front() + 12);
    constexpr std::array<size_t, 8> order{0, 1, 2, 3, 2, 1, 2, 3};
    for (size_t e = 0; e < order.size(); ++e) {
        // The clamp guards the index should a chord have fewer notes than the pattern uses. The
        // octave above keeps the marimba clear of the piano's range.
        int n = arp[std::min(order[e], arp.size() - 1)] + 12;
        float vel = e % 2 ? 0.22f : 0.3f;
        AddMallet(s.Signal(b.mallet), s.At(top + 0.5 * static_cast<double>(e)),
                  MidiToHz(static_cast<float>(n)), vel, 0.35f);
    }
}

void Tunes(Session& s, const Buses& b) {
    // Starts at beat 16 and fills eight bars, the whole of tune A. Notes sound for 0.92 of their
    // length, so repeated pitches are struck apart.
    for (const auto& n : ParseBars(kTuneA, 4 * 4.0, 0.5, 8))
        AddLead(s.Signal(b.lead), s.At(n.beat), MidiToHz(static_cast<float>(n.midi)),
                s.Seconds(n.length * 0.92), 0.5f, LeadKind::Ocarina);
    for (const auto& n : ParseBars(kTuneB, 12 * 4.0, 0.5, 8))
        AddLead(s.Signal(b.lead), s.At(n.beat), MidiToHz(static_cast<float>(n.midi)),
                s.Seconds(n.length * 0.92), 0.5f, LeadKind::Ocarina);
    // The outro melody moves to the bell, which has a fixed decay; note lengths here only space
    // the notes.
    for (const auto& n : ParseBars(kOutro, 20 * 4.0, 0.5, 4))
        AddBell(s.Signal(b.bell), s.At(n.beat), MidiToHz(static_cast<float>(n.midi)), 0.5f, 0.6f);
}

} // namespace

Stereo RenderMenuTrack() {
    Session s(90.0, kBars);
    // Every field needs its AddBus below, since a leftover zero would point to the kick bus.
    Buses b{};
    // Positional values in the order of BusSettings. No bus in this track pumps, so the pump depth
    // in the mix settings has no effect.
    b.kick = s.AddBus({0.75f, 0.0f, 0.05f, 0.0f, false});
    b.rim = s.AddBus({0.3f, -0.25f, 0.25f, 0.0f, false});
    b.shaker = s.AddBus({0.25f, 0.35f, 0.15f, 0.0f, false});
    b.clap = s.AddBus({0.3f, 0.1f, 0.35f, 0.0f, false});
    b.bass = s.AddBus({0.6f, 0.0f, 0.0f, 0.0f, false});
    b.piano = s.AddBus({0.6f, -0.25f, 0.35f, 0.0f, false});
    b.pad = s.AddBus({0.22f, 0.2f, 0.5f, 0.0f, false});
    b.mallet = s.AddBus({0.5f, 0.35f, 0.35f, 0.2f, false});
    b.lead = s.AddBus({0.55f, 0.0f, 0.35f, 0.18f, false});
    b.bell = s.AddBus({0.45f, -0.3f, 0.5f, 0.15f, false});
    const Kit kit = Kit::Make();
    for (int bar = 0; bar < kBars; ++bar) {
        Drums(s, b, kit, bar);
        Harmony(s, b, bar);
    }
    // ParseBars throws if a melody's bars don't add up, so a miscounted tune ends the render
    // before anything is mixed.
    Tunes(s, b);
    // The echo keeps its default of 0.75 beats, which is half a second at this tempo.
    MixSettings mix;
    mix.roomSize = 0.82f;
    mix.reverbWet = 1.0f;
    return s.Mixdown(mix);
}

} // namespace sfxgen
