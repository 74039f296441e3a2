#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Action.h"
#include "game/core/SingleInstance.h"

class Image;
class Slider;
class Text;
class UIAnimation;

// The loading screen with its progress bar. Everything is static: the progress lives on even
// without a screen, so the loading loops that advance it always come to an end.
class UILoadGame : public Component, public SingleInstance<UILoadGame> {
  public:
    // Loading progress, 0 to 1.
    static inline float currentProcess = 0;

    // Scene settings.
    Ref<UIAnimation> anim;
    Ref<Image> imageTimer;
    Ref<Text> percentLabel;
    Ref<Text> statusLabel;
    Ref<Slider> processSlider;

    // false: hide the panel, then actionOnDone. true: grow to full size, reset the view and show
    // the panel, then actionOnDone.
    static void Init(bool show, Action actionOnDone);
    // Progress becomes start + (end - start) * process; process -1 is the automatic step of 0.03.
    // An empty status reads "Processing... please wait!".
    static void Process(float start, float end, float process, const std::string& status);
    static void Hide();
    static void ResetView();
    // True while the screen is fully shown, hiding everything behind it.
    static bool Covers();
    // Runs `action` once the screen covers everything behind it: at once when it already does
    // or there is no screen to wait for, else when its show completes. A hide before that runs
    // it then, so nothing asked for is lost.
    static void WhenCovered(Action action);
    static void Status(const std::string& status);

    // The automatic step of one Process(…, -1, …) call.
    static constexpr float AutoStep = 0.03f;

  protected:
    void Awake() override;

  private:
    static void RunCovered();
    static inline std::vector<Action> whenCovered_;
};
