#pragma once

// Data of a Ready request; the game leaves both at 0.
struct MessageGSReady {
    int stageIndex = 0;
    int enemyTotal = 0;
};
