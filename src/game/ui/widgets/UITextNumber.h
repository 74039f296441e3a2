#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

class Text;

// A counting number with a ticking sound while it counts and a stop sound at the end.
class UITextNumber : public Component {
  public:
    Ref<Text> uiText; // the Text on this object when left empty
    std::string soundCount = "sfx_score_loop";
    std::string soundCompleted = "sfx_score_stop";

    TweenPtr DOAnimation(int startValue, int endValue, float timeAnimation = 0.5f, float delayTime = 0,
                         const std::string& fomat = "{0}");

    void Awake() override;
};
