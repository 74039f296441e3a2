#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Slider;

// Animates the splash's progress bar during boot: from 0.1 it grows every frame by 1 % of
// itself, at least 0.01, until it passes 1.
class SplashScreen : public Component {
  public:
    Ref<Slider> processSlider;
    float currentProcess = 0;

  protected:
    void OnEnable() override;
    void Update() override;
};
