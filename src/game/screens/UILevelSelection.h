#pragma once
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/ui/anim/UIAnimation.h"

class RectTransform;
class SelectLevelButton;

// One button per level of the level catalogue, pooled from a template.
class UILevelSelection : public Component {
  public:
    Ref<UIAnimation> anim;
    Ref<RectTransform> stagesRect;
    Ref<RectTransform> pyramidStagesRect; // not used
    PrefabPtr levelButtonTemplate;
    std::vector<Ref<SelectLevelButton>> selectLevelButtons;

    // Builds the buttons once, and refreshes them afterwards.
    void FillData();
    // Developer operation: every level becomes playable.
    void UnlockAllLevels();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnSelectLevel();

    Subscription selectLevel_;
};
