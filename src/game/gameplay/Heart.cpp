/*
 * Blinks a life icon out by animating its CanvasGroup's alpha. LoseHeart starts DoLoseHeart, which
 * awaits Fade for each half of a blink and deactivates the object at the end; SetAddHeart
 * reactivates it at full alpha.
 */
#include "game/gameplay/Heart.h"

#include <functional>

#include "engine/routine/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

void Heart::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
}

void Heart::LoseHeart() {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(DoLoseHeart());
}

void Heart::SetAddHeart() {
    gameObject().SetActive(true);
    if (canvasGroup) canvasGroup->alpha = 1;
}

Routine Heart::Fade(float to, float seconds) {
    CanvasGroup* group = canvasGroup.get();
    if (!group) co_return;
    auto tween =
        Tween::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, seconds);
    tween->SetTarget(static_cast<const Object*>(group));
    // Named first: GCC 12 mishandles closures with owning captures inside a co_await operand.
    std::function<bool()> running = [tween] { return tween->IsActive(); };
    co_await Wait::While(running);
}

Routine Heart::DoLoseHeart() {
    for (int i = 0; i < 3; ++i) {
        co_await Fade(minAlpha, 0.1f);
        co_await Fade(maxAlpha, 0.1f);
        // Each pass ends at 0, so with the default minAlpha of 0 the second and third passes spend
        // their fade down already invisible.
        if (canvasGroup) canvasGroup->alpha = 0;
    }
    gameObject().SetActive(false);
}
