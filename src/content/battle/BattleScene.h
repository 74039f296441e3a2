#pragma once

class GamePlayManager;
class InputManager;

// The battle scene "3_Battle": camera, map holders, level play, the ground, effects and input.
struct BattleScene {
    GamePlayManager* gameplay = nullptr;
    InputManager* input = nullptr;

    // Builds into the scene being loaded.
    static BattleScene Build();
};
