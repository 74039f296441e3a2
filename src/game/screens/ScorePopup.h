#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/anim/UIAnimation.h"

class Text;

// A small panel with a survival time and a restart button.
class ScorePopup : public Component {
  public:
    Ref<UIAnimation> scorePopupAnim;
    Ref<Text> scoreTxt;
    float minutes = 0, seconds = 0, miliSeconds = 0;

    void ShowScore(float score);
    void Ins_OnClickRestartGame();
};
