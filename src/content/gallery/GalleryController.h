#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class CanvasGroup;
class Image;
class ScrollRect;
class Slider;
class Text;
class Toggle;

// Makes the gallery page live: labels answer the widgets, the bars and rings run, the group fades.
class GalleryController : public Component {
  public:
    Ref<Text> status, sliderLabel, progressLabel, ringLabel, heartLabel;
    Ref<Toggle> toggles[3];
    Ref<Text> toggleLabels[3];
    Ref<Slider> slider;
    Ref<Image> progress, ring, heart;
    Ref<CanvasGroup> fading;
    Ref<ScrollRect> page;

    void Pressed(const char* what);
    void Start() override;
    void Update() override;

  private:
    int presses_ = 0;
    std::string last_;
};
