#include "game/ui/widgets/UIVibrate.h"

void UIVibrate::Vibrate() {
    if (instance && instance->isOn()) Buzz();
}

void UIVibrate::OnValueChanged(bool value) {
    UIToggle::OnValueChanged(value);
    if (value) Buzz();
}

void UIVibrate::Buzz() {
    OnVibrate.Invoke();
}
