/*
 * Starts the bar again at 0.1 on every enable and advances it once per frame, even without a
 * slider.
 */
#include "game/flow/SplashScreen.h"

#include <algorithm>

#include "engine/ui/Slider.h"

void SplashScreen::OnEnable() {
    currentProcess = 0.1f;
    if (processSlider) processSlider->SetValueWithoutNotify(currentProcess);
}

void SplashScreen::Update() {
    if (currentProcess > 1) return;
    // Up to 1 the floor of 0.01 decides: at 0.5, 1 % would be only 0.005.
    currentProcess += std::max(currentProcess * 0.01f, 0.01f);
    if (processSlider) processSlider->SetValueWithoutNotify(currentProcess);
}
