#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class Toggle;

// A checklist overlay: its start button appears once the fourth item is ticked.
class TutorialScreen : public Component {
  public:
    Ref<UIAnimation> anim;
    Ref<Button> playGameButton;
    std::vector<Ref<Toggle>> toogles;
    bool isTutShowCompleted = false;

    // Wired to the toggles and the start button in the scene.
    void CheckIsTutorialDone();
    void StartGame();

  protected:
    void Awake() override;
    void OnEnable() override;
};
