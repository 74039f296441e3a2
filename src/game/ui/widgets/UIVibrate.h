#pragma once
#include "engine/core/Event.h"
#include "game/ui/widgets/UIToggle.h"

// The vibration switch: switching it on gives one buzz as a sample.
class UIVibrate : public UIToggle {
  public:
    // Raised each time the device is asked to vibrate (desktops have no motor to drive).
    static inline Event<> OnVibrate;

    // Vibrates when the switch in UIToggle::instance is on.
    static void Vibrate();

  protected:
    void OnValueChanged(bool value) override;

  private:
    static void Buzz();
};
