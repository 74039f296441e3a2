#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Button;
class ParticleLockAt;
class Text;
class Toggle;
class Transform;
class UIAnimation;
class UIPerfectToast;
class UITextNumber;
struct PointerInput;

// The demo's buttons, and a guided tour that presses them in turn (toasts, popups, the word
// toast, the screens, the coin burst, the debug overlay, a language switch) until someone touches
// the screen.
class UiDemoTour : public Component {
  public:
    Ref<UIAnimation> slideScreen, fadeScreen;
    Ref<UIPerfectToast> perfectToast;
    Ref<ParticleLockAt> coinBurst;
    Ref<Transform> coinSource;
    Ref<Transform> coinTarget;
    Ref<UITextNumber> coinNumber;
    Ref<Button> hiddenDebugButton;
    Ref<Toggle> logPanelToggle;
    Ref<Text> languageLabel;
    bool tour = true;

    void Loading();
    void Notice();
    void Error();
    void Unlock();
    void PopupOne();
    void PopupTwo();
    void Word();
    void Coins();
    void Score();
    void Slide();
    void Fade();
    void Debug();
    void Language();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine DoTour();
    void OnPointer(const PointerInput& input);
    void OnLanguage(bool);
    void RefreshLanguage();
    int coins_ = 250;
};
