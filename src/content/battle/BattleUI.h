#pragma once

class ButtonMove;
class GameObject;

// The battle's touch controls: a move button in each bottom corner, an arrow hint above each.
struct BattleUI {
    ButtonMove* left = nullptr;
    ButtonMove* right = nullptr;
    GameObject* hintLeft = nullptr;
    GameObject* hintRight = nullptr;
    GameObject* canvas = nullptr;

    static BattleUI Build();
};
