/*
 * Renders a looping track by writing notes and drum hits into the buses of a Session and mixing
 * them once at the end. Drums and Harmony run for each bar and ask SectionOf what to play there.
 * Riser and Tunes then add parts that span several bars. The parts share only the session and the
 * bus numbers, which must be assigned before any part runs.
 */
#include "Instruments.h"
#include "Notation.h"
#include "Session.h"
#include "Tracks.h"

#include <array>
#include <string_view>

// The play loop: 128 bpm in A minor over Am-F-C-G, four-on-the-floor kick, pumping pad, a
// sixteenth-note pluck arpeggio, a driving synth bass and a square lead. 36 bars: intro, A, two
// tunes, a breakdown and a build whose snare roll lands on the first bar again.
namespace sfxgen {

namespace {

// Section limits, tune positions and the riser's end are written as bar numbers of their own, so a
// new length means changing those as well.
constexpr int kBars = 36;
// The bar count is a multiple of four, so the loop ends on G and starts again on Am.
constexpr std::array<std::string_view, 4> kCycle{"Am", "F", "C", "G"};

enum class Section { Intro, Groove, TuneB, TuneC, Breakdown, Build };

// The limits are exclusive: bar 11 is still Groove and bar 12 starts TuneB. They must match the
// bars at which Tunes places its phrases.
Section SectionOf(int bar) {
    if (bar < 4) return Section::Intro;
    if (bar < 12) return Section::Groove;
    if (bar < 20) return Section::TuneB;
    if (bar < 28) return Section::TuneC;
    if (bar < 32) return Section::Breakdown;
    return Section::Build;
}

// Eighth-note units (8 per bar) except tune C, in sixteenths (16 per bar).
constexpr std::string_view kTuneB =
    "A5:2 C6:2 E6:2 D6:1 C6:1 | C6:3 A5:1 F5:2 A5:2 | G5:2 C6:2 E6:3 D6:1 | D6:4 B5:2 G5:2 | "
    "A5:2 C6:2 E6:2 G6:1 E6:1 | F6:3 E6:1 C6:2 A5:2 | E6:2 D6:2 C6:2 E6:2 | D6:6 r:2";
constexpr std::string_view kTuneC =
    "E6:3 E6:3 D6:2 C6:3 D6:3 E6:2 | F6:3 E6:3 C6:2 A5:6 r:2 | G6:3 E6:3 C6:2 D6:3 E6:3 G6:2 | "
    "G6:6 F6:2 E6:4 D6:4 | E6:3 E6:3 D6:2 C6:3 D6:3 E6:2 | A6:3 G6:3 F6:2 E6:3 C6:3 A5:2 | "
    "G5:3 C6:3 E6:2 G6:4 E6:4 | D6:8 B5:4 D6:4";
constexpr std::string_view kBreakdownBells = "E6:4 C6:4 | A5:4 F5:4 | G5:4 C6:4 | B5:8";
constexpr std::string_view kBuildLead = "A5:4 C6:4 | A5:4 D6:4 | C6:4 E6:4 | G6:2 E6:2 D6:2 B5:2";

// Each field holds the index returned by AddBus, not a sound or a level.
struct Buses {
    int kick, snare, hat, openHat, crash, riser, bass, pad, arp, lead, bell;
};

struct Kit {
    Mono kick, snare, clap, openHat, crash;
    std::array<Mono, 4> hats;
    static Kit Make() {
        // All the noisy drums draw on this one generator in turn, so reordering or inserting a
        // call can alter the drums rendered after it.
        Rng rng(11);
        Kit k;
        k.kick = Kick(rng, 1.0f);
        k.snare = Snare(rng);
        k.clap = Clap(rng);
        k.openHat = HatOpen(rng);
        k.crash = Crash(rng);
        // Four separate renderings, picked at random in Drums, so that fast hats don't repeat one
        // identical sample.
        for (auto& h : k.hats)
            h = HatClosed(rng);
        return k;
    }
};

void Drums(Session& s, const Buses& b, const Kit& kit, int bar) {
    // Seeding by bar number keeps a bar's hat variations independent of the bars rendered before
    // it.
    Rng rng(2000 + static_cast<uint64_t>(bar));
    double top = bar * 4.0;
    Section sec = SectionOf(bar);
    // Bars 12, 20 and 32 open new sections; bar 0 also catches the end of the snare roll when the
    // loop comes round.
    if (bar == 0 || bar == 12 || bar == 20 || bar == 32) s.Hit(b.crash, kit.crash, top, 0.8f);

    bool kickOn = sec != Section::Breakdown;
    if (kickOn) {
        // The last two bars double the kick to eighths, with the added offbeats at 0.6. With
        // perBeat at 1 the remainder is always 0, so each kick is at full level.
        int perBeat = (sec == Section::Build && bar >= 34) ? 2 : 1;
        for (int k = 0; k < 4 * perBeat; ++k)
            s.Hit(b.kick, kit.kick, top + static_cast<double>(k) / perBeat, k % perBeat ? 0.6f : 1.0f);
    }

    // Hats: offbeat eighths in the intro and breakdown, sixteenths elsewhere.
    bool sixteenths = sec == Section::Groove || sec == Section::TuneB || sec == Section::TuneC;
    // One value for each sixteenth of a beat. The third, the offbeat eighth, is the loudest at
    // 0.8.
    constexpr std::array<float, 4> accent{0.45f, 0.25f, 0.8f, 0.3f};
    for (int k = 0; k < 16; ++k) {
        // Outside the sixteenth sections this leaves steps 2, 6, 10 and 14, which are beats 0.5,
        // 1.5, 2.5 and 3.5 of the bar.
        if (!sixteenths && k % 4 != 2) continue;
        float vel = accent[static_cast<size_t>(k % 4)] * rng.Range(0.85f, 1.0f);
        s.Hit(b.hat, kit.hats[static_cast<size_t>(rng.Int(0, 3))], top + 0.25 * k, vel);
    }
    if (sec == Section::TuneB || sec == Section::TuneC)
        for (int e = 1; e < 8; e += 2)
            s.Hit(b.openHat, kit.openHat, top + 0.5 * e, 0.35f);

    // Returning here leaves the intro with kick and hats but no snare or clap.
    if (sec == Section::Intro) return;
    if (sec == Section::Breakdown) {
        s.Hit(b.snare, kit.clap, top + 3.0, 0.7f);
        return;
    }
    if (sec == Section::Build) {
        // Snare roll: quarters, eighths, then sixteenths swelling into the top of the loop.
        int perBeat = bar == 32 ? 1 : bar == 33 ? 2 : 4;
        int steps = 4 * perBeat;
        for (int k = 0; k < steps; ++k) {
            // `rise` climbs from 0 across the four bars without starting over at a bar line. The
            // first hit has gain 0.35; the last, bar 35 step 15, has rise 0.984 and gain about
            // 0.89.
            float rise = (static_cast<float>(bar - 32) + static_cast<float>(k) / steps) / 4.0f;
            s.Hit(b.snare, kit.snare, top + static_cast<double>(k) / perBeat, 0.35f + 0.55f * rise);
        }
        return;
    }
    // Beats count from zero, so these are the second and fourth beats, with snare and clap
    // layered.
    for (double beat : {1.0, 3.0}) {
        s.Hit(b.snare, kit.snare, top + beat, 0.85f);
        s.Hit(b.snare, kit.clap, top + beat, 0.5f);
    }
}

void Harmony(Session& s, const Buses& b, int bar) {
    std::string_view chord = kCycle[static_cast<size_t>(bar % 4)];
    double top = bar * 4.0;
    Section sec = SectionOf(bar);
    // The shared window from 57 keeps the chords close: Am is 57, 60, 64, F is 57, 60, 65 and C is
    // 60, 64, 67.
    auto voicing = Voicing(chord, 57);
    // Puts the root between 33 and 44. 33 % 12 is 9, so Am gives 33 + 12 % 12 = 33 and F gives 33
    // + 8 = 41.
    int root = 33 + (ChordRoot(chord) - 33 % 12 + 12) % 12;

    // The gate ends just before the next bar, so the release carries over into the following
    // chord.
    for (int n : voicing)
        AddPad(s.Signal(b.pad), s.At(top), MidiToHz(static_cast<float>(n)), s.Seconds(3.9), 0.35f,
               sec == Section::Breakdown ? 1200.0f : 2000.0f);

    // Bass: driving octave eighths; whole notes in the breakdown; the intro opens its filter.
    if (sec == Section::Breakdown) {
        AddBass(s.Signal(b.bass), s.At(top), MidiToHz(static_cast<float>(root)), s.Seconds(3.7), 0.8f,
                BassKind::Synth, 500.0f);
    } else {
        // Over the intro the cutoff steps through 350, 510, 670 and 830, then settles at 950 when
        // the groove starts.
        float cutoff = sec == Section::Intro ? 350.0f + 160.0f * static_cast<float>(bar) : 950.0f;
        constexpr std::array<int, 8> octave{0, 0, 12, 0, 0, 0, 12, 0};
        // Notes 2 and 6 jump an octave, on the second and fourth beats. The odd eighths are a
        // little quieter, which stresses the beat.
        for (size_t e = 0; e < octave.size(); ++e)
            AddBass(s.Signal(b.bass), s.At(top + 0.5 * static_cast<double>(e)),
                    MidiToHz(static_cast<float>(root + octave[e])), s.Seconds(0.4), e % 2 ? 0.7f : 0.85f,
                    BassKind::Synth, cutoff);
    }

    // Pluck arpeggio from the groove on.
    if (sec == Section::Intro) return;
    std::vector<int> arp = voicing;
    // Repeating the lowest note an octave up gives a triad a fourth step: Am becomes 57, 60, 64,
    // 69.
    arp.push_back(voicing.front() + 12);
    constexpr std::array<size_t, 16> order{0, 1, 2, 3, 1, 2, 3, 2, 0, 1, 2, 3, 2, 3, 1, 2};
    float brightness = sec == Section::Breakdown ? 0.8f : 0.45f;
    for (size_t k = 0; k < order.size(); ++k) {
        // The clamp keeps the index inside `arp` if the chord has fewer notes than the pattern
        // expects. The added 12 lifts the arpeggio an octave above the pad.
        int n = arp[std::min(order[k], arp.size() - 1)] + 12;
        AddPluck(s.Signal(b.arp), s.At(top + 0.25 * static_cast<double>(k)), MidiToHz(static_cast<float>(n)),
                 s.Seconds(0.18), k % 4 == 0 ? 0.32f : 0.24f, brightness);
    }
}

void Riser(Session& s, int bus) {
    // Filtered noise sweeping up over the last two bars.
    size_t from = s.At(34 * 4.0), to = s.At(36 * 4.0);
    Rng rng(99);
    Svf bp;
    Mono& out = s.Signal(bus);
    size_t n = to - from;
    for (size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        // The filter is retuned every 16 samples, which avoids a pow() for each one. The sweep is
        // exponential: 400 Hz at the start, about 1549 Hz halfway and close to 6000 Hz at the end.
        if (i % 16 == 0) bp.Set(400.0f * std::pow(15.0f, x), 1.5f);
        // Ramps the last 1323 samples down towards zero; without it the noise would stop abruptly
        // at its loudest point.
        float fade = std::min(1.0f, static_cast<float>(n - i) / 1323.0f);
        // Squaring x holds the swell back: halfway through, the level is only a quarter.
        out[from + i] += bp.Band(rng.Bipolar()) * x * x * fade;
    }
}

void Tunes(Session& s, const Buses& b) {
    // ParseBars already returns beats counted from the top of the track, so n.beat goes straight
    // to At. Holding 0.85 of each length leaves a small gap between notes.
    auto lead = [&](std::string_view text, int bar, double unit, int bars, float amp) {
        for (const auto& n : ParseBars(text, bar * 4.0, unit, bars))
            AddLead(s.Signal(b.lead), s.At(n.beat), MidiToHz(static_cast<float>(n.midi)),
                    s.Seconds(n.length * 0.85), amp, LeadKind::Square);
    };
    lead(kTuneB, 12, 0.5, 8, 0.5f);
    // This tune is written in sixteenths, hence the unit of 0.25. With 0.5 each bar would count
    // eight beats and ParseBars would throw.
    lead(kTuneC, 20, 0.25, 8, 0.5f);
    lead(kBuildLead, 32, 0.5, 4, 0.35f);
    // A bell takes a decay time instead of a gate, so the written lengths only set where the next
    // note starts.
    for (const auto& n : ParseBars(kBreakdownBells, 28 * 4.0, 0.5, 4))
        AddBell(s.Signal(b.bell), s.At(n.beat), MidiToHz(static_cast<float>(n.midi)), 0.5f, 0.9f);
}

} // namespace

Stereo RenderBattleTrack() {
    Session s(128.0, kBars);
    // Zero is itself a valid bus index, so a field left unassigned below would send its part to
    // the kick bus.
    Buses b{};
    // The values are positional: gain, pan, reverb, echo, pump. Their order must follow
    // BusSettings.
    b.kick = s.AddBus({0.7f, 0.0f, 0.0f, 0.0f, false});
    b.snare = s.AddBus({0.45f, 0.05f, 0.3f, 0.0f, false});
    b.hat = s.AddBus({0.16f, 0.3f, 0.05f, 0.0f, false});
    b.openHat = s.AddBus({0.12f, -0.3f, 0.1f, 0.0f, false});
    b.crash = s.AddBus({0.16f, -0.2f, 0.2f, 0.0f, false});
    b.riser = s.AddBus({0.12f, 0.0f, 0.4f, 0.0f, false});
    // Bass, pad and arpeggio are the pumped buses. The dip follows the beat grid and not the kick
    // itself, so they also duck in the breakdown, where no kick plays.
    b.bass = s.AddBus({0.36f, 0.0f, 0.0f, 0.0f, true});
    b.pad = s.AddBus({0.3f, -0.15f, 0.4f, 0.0f, true});
    b.arp = s.AddBus({0.45f, 0.35f, 0.25f, 0.25f, true});
    b.lead = s.AddBus({0.42f, 0.0f, 0.25f, 0.25f, false});
    b.bell = s.AddBus({0.4f, -0.25f, 0.5f, 0.2f, false});
    // Rendered once and shared by all bars, which only mix it in.
    const Kit kit = Kit::Make();
    for (int bar = 0; bar < kBars; ++bar) {
        Drums(s, b, kit, bar);
        Harmony(s, b, bar);
    }
    Riser(s, b.riser);
    Tunes(s, b);
    // Fields not set here keep their defaults, such as the peak level of -3 dB.
    MixSettings mix;
    mix.roomSize = 0.7f;
    mix.damping = 0.5f;
    mix.reverbWet = 0.8f;
    mix.echoBeats = 0.75;
    mix.echoFeedback = 0.3f;
    mix.pumpDepth = 0.5f;
    return s.Mixdown(mix);
}

} // namespace sfxgen
