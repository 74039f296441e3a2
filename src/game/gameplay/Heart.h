#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class CanvasGroup;

// One life icon of the HUD: blinks out when a life is lost, comes back when one is won.
class Heart : public Component {
  public:
    Ref<CanvasGroup> canvasGroup;
    float minAlpha = 0;
    float maxAlpha = 1;

    void LoseHeart();
    void SetAddHeart();

  protected:
    void Awake() override;

  private:
    Routine DoLoseHeart();
    Routine Fade(float to, float seconds);
};
