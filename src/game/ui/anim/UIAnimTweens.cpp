/*
 * Builds slide and fade tweens for UI elements. Each builder checks its target, creates the tween
 * and hands it to one shared helper that adds delay, easing and callbacks. The fades register
 * their target as an Object pointer, and a later Kill must use the same cast to find them.
 */
#include "game/ui/anim/UIAnimTweens.h"

#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace UIAnimTweens {
namespace {
TweenPtr WithCallbacks(TweenPtr t, float delay, Ease ease, Action onStart, Action onComplete) {
    t->SetDelay(delay)->SetEase(ease);
    // An empty action is not registered, so the tween never holds a callable it cannot invoke.
    if (onStart) t->OnStart(std::move(onStart));
    if (onComplete) t->OnComplete(std::move(onComplete));
    return t;
}
} // namespace

TweenPtr Slide(RectTransform* rect, Vector2 target, float duration, float delay, Action onStart,
               Action onComplete, Ease ease) {
    if (!rect) return nullptr;
    TweenPtr t = Tweens::DOAnchorPos(*rect, target, duration)->SetUpdate(true);
    return WithCallbacks(t, delay, ease, std::move(onStart), std::move(onComplete));
}

TweenPtr FadeCanvas(CanvasGroup* group, float duration, float delay, float end, Action onStart,
                    Action onComplete, Ease ease) {
    if (!group) return nullptr;
    TweenPtr t =
        Tween::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, end, duration)
            ->SetTarget(static_cast<const Object*>(group))
            ->SetUpdate(true);
    return WithCallbacks(t, delay, ease, std::move(onStart), std::move(onComplete));
}

TweenPtr FadeImage(Image* image, float duration, float delay, float end, Action onStart, Action onComplete,
                   Ease ease) {
    if (!image) {
        Log::Error("[UIAnimation] FadeImageAnim: image NULL");
        return nullptr;
    }
    // Two tweens writing the same color.a would fight over it. Passing false leaves the alpha
    // where the old fade had brought it, and the new one goes on from there.
    Tween::Kill(static_cast<const Object*>(image), false);
    TweenPtr t =
        Tween::To([image] { return image->color.a; }, [image](float a) { image->color.a = a; }, end, duration)
            ->SetTarget(static_cast<const Object*>(image));
    return WithCallbacks(t, delay, ease, std::move(onStart), std::move(onComplete));
}

// Keep this list in step with the cases of UIAnimation::Play: for a type rejected here, ShowAsync
// and HideAsync settle the status right after Play instead of waiting for a tween.
bool IsPlayable(UIAnimation::Type type) {
    switch (type) {
    case UIAnimation::Type::SlideIn:
    case UIAnimation::Type::SlideOut:
    case UIAnimation::Type::FadeIn:
    case UIAnimation::Type::FadeOut:
        return true;
    default:
        return false;
    }
}
} // namespace UIAnimTweens
