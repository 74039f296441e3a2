#pragma once
#include "Dsp.h"

#include <string>
#include <vector>

namespace sfxgen {

// A looping music track, loaded by the game as "tracks/" + id.
struct TrackEntry {
    std::string id;
    std::string description;
    Stereo (*render)();
};

Stereo RenderMenuTrack();
Stereo RenderBattleTrack();
const std::vector<TrackEntry>& Tracks();

} // namespace sfxgen
