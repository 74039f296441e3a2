#pragma once
#include <string>

// The game's own command-line flags. The engine never sees them: the app hands them over with the
// runtime systems, and each run of the engine starts from the defaults.
struct GameOptions {
    std::string lang;      // --lang CODE: this run's language; empty keeps the saved or device one
    bool autoplay = false; // --autoplay: the built-in player plays
};

// The flags of the running engine; the defaults when none were given for it.
const GameOptions& CurrentGameOptions();
void SetGameOptions(const GameOptions& options);
