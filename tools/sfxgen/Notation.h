#pragma once
#include <string_view>
#include <vector>

// A compact text notation for the music: "E5:3 D5:1 r:2" is E5 for three units, D5 for one,
// then a two-unit rest; '|' marks bars for the reader and is skipped. Bad text throws.
namespace sfxgen {

struct Note {
    double beat;   // start, in beats from the top of the track
    double length; // in beats
    int midi;
};

int NoteNumber(std::string_view name); // "C4" = 60, "F#3", "Bb5"
std::vector<Note> ParsePhrase(std::string_view text, double startBeat, double unitBeats);
// A phrase that must fill exactly `bars` bars: a miscounted bar throws instead of drifting.
std::vector<Note> ParseBars(std::string_view text, double startBeat, double unitBeats, int bars,
                            int beatsPerBar = 4);

// Chords by name: "C", "Am", "G7", "Fmaj7", "Dm7", "Gsus4". Root pitch class first.
std::vector<int> ChordPitchClasses(std::string_view chord);
int ChordRoot(std::string_view chord);
// Every chord tone placed once inside [low, low + 12): neighbouring chords share a window,
// which keeps the voices close together from one chord to the next.
std::vector<int> Voicing(std::string_view chord, int low);

} // namespace sfxgen
