#pragma once
#include "Dsp.h"

#include <functional>
#include <string>
#include <vector>

namespace sfxgen {

// A sound effect, loaded by the game as "Sounds/" + name.
struct EffectEntry {
    std::string name;
    std::string description;
    float peakDb; // most at -3 dBFS; the ones that repeat quickly sit lower
    std::function<Mono()> render;
};

const std::vector<EffectEntry>& Effects();
// Render, clean the edges, take out DC and set the peak: what goes into the file.
Mono RenderEffect(const EffectEntry& effect);

// Renderers, grouped by where the game uses them.
Mono UiClick();
Mono UiPopupOpen();
Mono UiPopupClose();
Mono UiNotification();
Mono UiError();
Mono UiUnlock();
Mono UiScoreTick();
Mono UiScoreDone();
Mono UiTimer(bool high);
Mono UiType();
Mono UiCountdown();
Mono UiGo();
Mono UiPurchase();

Mono PlayIntro();
Mono PlayWin();
Mono PlayYouLose();
Mono PlayDie();
Mono PlayHitBody();
Mono PlayReward();
Mono PlayMeteorGround();
Mono PlayCoin();
Mono PlayCoinFly();
Mono PlayWheelTick();
Mono PlayWheelWin();
Mono PlayGiftOpen();

Mono CrowdOohs(int variant);
Mono CrowdApplause(int variant);

} // namespace sfxgen
