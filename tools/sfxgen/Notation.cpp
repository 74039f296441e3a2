/*
 * Turns note text into timed notes, and chord names into pitch classes or sorted voicings. Note
 * names and chord names both go through ReadPitch, which reads the letter and accidental and says
 * where the octave or chord quality begins. ParseBars walks the text once to check the bar
 * lengths, then hands the same text to ParsePhrase, which builds the notes. Nothing is kept
 * between calls, and malformed text ends in an exception instead of a partial result.
 */
#include "Notation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sfxgen {

namespace {

// Gives semitones above C. Only capitals are accepted, which leaves a lower-case 'b' free to mean
// a flat.
int PitchClass(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        throw std::invalid_argument("bad note letter: " + std::string(1, letter));
    }
}

// Reads the letter and accidental at the front of `text`; returns the pitch class and the
// number of characters used.
std::pair<int, size_t> ReadPitch(std::string_view text) {
    if (text.empty()) throw std::invalid_argument("empty note name");
    int pc = PitchClass(text[0]);
    size_t used = 1;
    // "Bb" reads B as 11, takes one off for the flat and gives 10 with two characters used.
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        pc += text[1] == '#' ? 1 : -1;
        used = 2;
    }
    return {(pc + 12) % 12, used};
}

double ReadNumber(std::string_view text) {
    std::string s(text);
    size_t used = 0;
    double v = std::stod(s, &used);
    // std::stod stops at the first character it can't use, so comparing `used` with the size
    // rejects text such as "2x". Zero and negative lengths are refused too, so the beat always
    // moves forward.
    if (used != s.size() || v <= 0.0) throw std::invalid_argument("bad length: " + s);
    return v;
}

} // namespace

int NoteNumber(std::string_view name) {
    auto [pc, used] = ReadPitch(name);
    std::string octave(name.substr(used));
    // Digits only, so a sign or a stray character after the octave throws.
    if (octave.empty() || octave.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("bad octave in note: " + std::string(name));
    // C4 is 60, hence the extra octave: "F#3" gives 12 * (3 + 1) + 6 = 54.
    return 12 * (std::stoi(octave) + 1) + pc;
}

std::vector<Note> ParseBars(std::string_view text, double startBeat, double unitBeats, int bars,
                            int beatsPerBar) {
    // Every '|' must fall on a bar line, and the phrase must end on one.
    double beat = 0.0;
    int bar = 0;
    size_t pos = 0;
    // The `<=` gives text ending in a space one more, empty token, which then closes the last bar.
    while (pos <= text.size()) {
        size_t end = std::min(text.find(' ', pos), text.size());
        std::string_view token = text.substr(pos, end - pos);
        pos = end + 1;
        // `pos` passes the size only on the last token, so the final bar needs no '|' of its own.
        // A closing '|' still counts once.
        bool barLine = token == "|" || pos > text.size();
        if (!token.empty() && token != "|") {
            size_t colon = token.find(':');
            if (colon == std::string_view::npos)
                throw std::invalid_argument("note without length: " + std::string(token));
            // Rests count like notes here, as only the part after the colon is read. "E5:3" in
            // units of 0.5 adds 1.5 beats.
            beat += ReadNumber(token.substr(colon + 1)) * unitBeats;
        }
        if (barLine) {
            ++bar;
            // The running total is compared, not the single bar, with a small tolerance for
            // rounding in fractional lengths. In 4/4 the second bar line must fall on beat 8.
            if (std::abs(beat - bar * beatsPerBar) > 1e-9)
                throw std::invalid_argument("bar " + std::to_string(bar) +
                                            " does not add up in: " + std::string(text));
        }
    }
    if (bar != bars)
        throw std::invalid_argument("expected " + std::to_string(bars) + " bars in: " + std::string(text));
    // The check counted from zero; ParsePhrase counts from startBeat, so the returned notes carry
    // track positions. Pitch names are first looked at there.
    return ParsePhrase(text, startBeat, unitBeats);
}

std::vector<Note> ParsePhrase(std::string_view text, double startBeat, double unitBeats) {
    std::vector<Note> notes;
    double beat = startBeat;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty() || token == "|") continue;
        size_t colon = token.find(':');
        if (colon == std::string_view::npos)
            throw std::invalid_argument("note without length: " + std::string(token));
        double length = ReadNumber(token.substr(colon + 1)) * unitBeats;
        std::string_view pitch = token.substr(0, colon);
        // A rest adds no note, but its length still moves the beat on below.
        if (pitch != "r") notes.push_back({beat, length, NoteNumber(pitch)});
        beat += length;
    }
    return notes;
}

std::vector<int> ChordPitchClasses(std::string_view chord) {
    auto [root, used] = ReadPitch(chord);
    std::string_view quality = chord.substr(used);
    std::vector<int> steps;
    // Steps are semitones above the root. The ninth of add9 is written as 2 instead of 14, since
    // only the pitch class is kept.
    if (quality.empty())
        steps = {0, 4, 7};
    else if (quality == "m")
        steps = {0, 3, 7};
    else if (quality == "7")
        steps = {0, 4, 7, 10};
    else if (quality == "maj7")
        steps = {0, 4, 7, 11};
    else if (quality == "m7")
        steps = {0, 3, 7, 10};
    else if (quality == "sus4")
        steps = {0, 5, 7};
    else if (quality == "add9")
        steps = {0, 4, 7, 2};
    else
        throw std::invalid_argument("unknown chord: " + std::string(chord));
    std::vector<int> pcs;
    // Am7 has root 9, so steps 0, 3, 7, 10 become 9, 0, 4, 7, with the root still first.
    for (int s : steps)
        pcs.push_back((root + s) % 12);
    return pcs;
}

int ChordRoot(std::string_view chord) {
    return ReadPitch(chord).first;
}

std::vector<int> Voicing(std::string_view chord, int low) {
    std::vector<int> notes;
    // C++ remainders keep the sign, so 12 is added and the remainder taken again. With low = 57, C
    // is -57 % 12 = -9, then 3, giving note 60.
    for (int pc : ChordPitchClasses(chord))
        notes.push_back(low + ((pc - low) % 12 + 12) % 12);
    // Sorted by pitch, so the front is the lowest note and not necessarily the root: F above 57
    // gives 57, 60, 65.
    std::sort(notes.begin(), notes.end());
    return notes;
}

} // namespace sfxgen
