/*
 * Answers whether vibration is on and rumbles the gamepads, through static calls that work without
 * a switch in the scene; Awake registers the switch that IsOn asks before the preferences.
 */
#include "game/ui/widgets/UIVibrate.h"

#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"

namespace {
constexpr float kStrength = 0.8f;
} // namespace

bool UIVibrate::IsOn() {
    if (switch_) return switch_->isOn();
    return PlayerPrefs::GetInt(kPrefKey, 1) == 1;
}

void UIVibrate::Vibrate(float seconds) {
    if (IsOn()) Buzz(seconds);
}

void UIVibrate::Awake() {
    UIToggle::Awake();
    switch_ = this;
}

void UIVibrate::OnValueChanged(bool value) {
    UIToggle::OnValueChanged(value);
    if (value) Buzz(kSampleSeconds);
}

void UIVibrate::Buzz(float seconds) {
    OnVibrate.Invoke();
    Input::Rumble(kStrength, seconds);
}
