#pragma once
#include "game/core/EventID.h"

// Progress of a timed buff; no part of the game produces it yet.
struct MessageBuff {
    EventID eventID = EventID::None;
    float process = 0;
    float totalTime = 0;
    float elapsed = 0;
};
