#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/anim/UIAnimation.h"

class Button;

// The pause screen: back to the main screen (through an interstitial) or on with the run.
class UIPause : public Component {
  public:
    Ref<UIAnimation> anim;
    Ref<Button> backButton, resumeButton;

    void Show();
    void Hide();

    // Button handlers; both act only while the game is paused.
    void Ins_BtnBackClick();
    void Ins_BtnResumeClick();

  protected:
    void Awake() override;
    void Start() override;
};
