#pragma once
#include <optional>

// Data of a Ready request; the game leaves both at 0.
struct MessageGSReady {
    int stageIndex = 0;
    int enemyTotal = 0;
};

// What a state request carries: nothing, except the Ready record content preparation sends.
using GameStateData = std::optional<MessageGSReady>;
