/*
 * Runs an endless cycle in which one of two sleepers is picked, its sleep mark gives way to a
 * bubble, and the mark returns afterwards. OnEnable resets the scene objects and starts the
 * routine; OnDisable stops it together with the tweens, which are found by their two shared ids.
 */
#include "game/screens/CharacterBubbleController.h"

#include "engine/core/Random.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace {
void SetAlpha(Image* image, float alpha) {
    if (image) image->color = image->color.WithAlpha(alpha);
}

TweenPtr FadeImage(Image* image, float to, float duration) {
    Ref<Image> ref(image);
    // The tween may outlive the image, so both callbacks go through the Ref and do nothing to an
    // image that has gone.
    return Tween::To([ref] { return ref ? ref->color.a : 0.0f; },
                     [ref](float a) {
                         if (ref) ref->color = ref->color.WithAlpha(a);
                     },
                     to, duration)
        ->SetTarget(static_cast<const Object*>(image));
}
} // namespace

void CharacterBubbleController::OnEnable() {
    if (tovikBubbleObj) tovikBubbleObj->gameObject().SetActive(false);
    if (dornaBubbleObj) dornaBubbleObj->gameObject().SetActive(false);
    if (tovikSleepObj) tovikSleepObj->SetActive(true);
    if (dornaSleepObj) dornaSleepObj->SetActive(true);
    StartRoutine(DoBubbleCycle());
}

void CharacterBubbleController::OnDisable() {
    // The hide id also covers the delayed return of the sleep mark, so neither animations nor that
    // call run on after disabling.
    Tween::Kill(tweenBubbleShow);
    Tween::Kill(tweenBubbleHide);
    StopAllRoutines();
}

Routine CharacterBubbleController::DoBubbleCycle() {
    for (;;) {
        co_await Wait::Seconds(timeDelayAppear);
        picked = Random::Range(0, 2);
        Image* bubble = picked == 0 ? tovikBubbleObj.get() : dornaBubbleObj.get();
        Image* picture = picked == 0 ? tovikBubbleObjDisplay.get() : dornaBubbleObjDisplay.get();
        // Held as a Ref because it is used again after the wait and inside the delayed call.
        Ref<GameObject> sleep = picked == 0 ? tovikSleepObj : dornaSleepObj;
        if (sleep) sleep->SetActive(false);
        ShowBubble(bubble, picture, false);
        co_await Wait::Seconds(bubbleDuration);
        // The raw pointers are fetched again because the images may have been destroyed during the
        // wait.
        bubble = picked == 0 ? tovikBubbleObj.get() : dornaBubbleObj.get();
        picture = picked == 0 ? tovikBubbleObjDisplay.get() : dornaBubbleObjDisplay.get();
        HideBubble(bubble, picture);
        // The Zz comes back once the bubble has gone.
        Tween::DelayedCall(0.25f, [sleep] {
            if (sleep) sleep->SetActive(true);
        })->SetId(tweenBubbleHide);
    }
}

void CharacterBubbleController::ShowBubble(Image* bubble, Image* picture, bool flip) {
    if (!bubble) return;
    Tween::Kill(static_cast<const Object*>(&bubble->transform()));
    if (picture && !dreamPictures.empty())
        picture->sprite =
            dreamPictures[static_cast<size_t>(Random::Range(0, static_cast<int>(dreamPictures.size())))];
    // A fade leaves both images at alpha 0, so they are made opaque before they appear again.
    SetAlpha(bubble, 1);
    SetAlpha(picture, 1);
    const float side = flip ? -1.0f : 1.0f;
    // For a picture that sits under the bubble, the same sign undoes the mirroring: -1 times -1
    // gives 1.
    if (picture) picture->transform().localScale({side, 1, 1});
    bubble->transform().localScale(Vector3::zero());
    bubble->gameObject().SetActive(true);
    Tweens::DOScale(bubble->transform(), Vector3{side, 1, 1}, timeAnimation * 2)
        ->SetEase(Ease::OutBack)
        ->SetId(tweenBubbleShow);
}

void CharacterBubbleController::HideBubble(Image* bubble, Image* picture) {
    if (animType == 0) {
        if (!bubble) return;
        Ref<GameObject> obj(&bubble->gameObject());
        Tweens::DOScale(bubble->transform(), 0, 0.25f)
            ->SetEase(Ease::InBack)
            ->SetId(tweenBubbleHide)
            ->OnComplete([obj] {
                if (obj) obj->SetActive(false);
            });
    } else if (animType == 1) {
        if (!bubble || !picture) return;
        FadeImage(bubble, 0, timeAnimation)->SetId(tweenBubbleHide);
        FadeImage(picture, 0, timeAnimation)->SetId(tweenBubbleHide);
    }
}
