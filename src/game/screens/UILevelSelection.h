#pragma once
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"
#include "game/ui/anim/UIAnimation.h"

class RectTransform;
class ScrollRect;
class SelectLevelButton;

// One button per level of the level catalogue, pooled from a template. Opened from the main
// screen, which it stands in for until a level is picked or the player goes back.
class UILevelSelection : public Component, public SingleInstance<UILevelSelection> {
  public:
    Ref<UIAnimation> anim;
    Ref<RectTransform> stagesRect;
    Ref<RectTransform> pyramidStagesRect; // not used
    PrefabPtr levelButtonTemplate;
    std::vector<Ref<SelectLevelButton>> selectLevelButtons;
    // Scrolls the button that keyboard or gamepad navigation selects into view.
    Ref<ScrollRect> scroll;

    // Builds the buttons once, and refreshes them afterwards.
    void FillData();
    // Developer operation: every level becomes playable.
    void UnlockAllLevels();

    // Comes in over the menu, with the level to play selected for keyboard and gamepad.
    void Show();
    // Back to the main screen (the back button, Escape, the gamepad's B).
    void Back();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OnSelectLevel();
    void SelectLevelToPlay();
    void FollowSelection();

    Subscription selectLevel_;
    Ref<GameObject> followed_; // the selection last scrolled to; a drag is left alone after
};
