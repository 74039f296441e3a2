#pragma once

#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "game/core/Action.h"
#include "game/ui/anim/UIAnimation.h"

class RectTransform;
class CanvasGroup;
class Image;

// The tweens behind UIAnimation's slide and fade hooks. Slides and group fades run on unscaled
// time, so screens animate while the game is paused; image fades follow the game's time.
namespace UIAnimTweens {
TweenPtr Slide(RectTransform* rect, Vector2 target, float duration, float delay, Action onStart,
               Action onComplete, Ease ease);
TweenPtr FadeCanvas(CanvasGroup* group, float duration, float delay, float end, Action onStart,
                    Action onComplete, Ease ease);
// Kills (without completing) what runs on the image first. Without an image: an error line.
TweenPtr FadeImage(Image* image, float duration, float delay, float end, Action onStart, Action onComplete,
                   Ease ease);

// Whether a show or hide of this type plays anything.
bool IsPlayable(UIAnimation::Type type);
} // namespace UIAnimTweens
