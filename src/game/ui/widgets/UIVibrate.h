#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/ui/widgets/UIToggle.h"

// The vibration switch: switching it on gives one buzz as a sample. On a desktop a buzz rumbles
// the connected gamepads (none: nothing happens).
class UIVibrate : public UIToggle {
  public:
    // The switch's object name, so its preference.
    static constexpr const char* kPrefKey = "BtnVibrate";
    static constexpr float kHitSeconds = 0.15f;
    static constexpr float kDeathSeconds = 0.6f;
    static constexpr float kSampleSeconds = 0.25f;

    // Raised each time the device is asked to vibrate.
    static inline Event<> OnVibrate;

    // The vibration switch's own state; without a switch, the stored one (on until turned off).
    static bool IsOn();
    // Vibrates for `seconds` when vibration is on.
    static void Vibrate(float seconds = kHitSeconds);

    void Awake() override;

  protected:
    void OnValueChanged(bool value) override;

  private:
    static void Buzz(float seconds);
    // The newest vibration switch (the other toggles say nothing about vibration).
    static inline Ref<UIVibrate> switch_;
};
