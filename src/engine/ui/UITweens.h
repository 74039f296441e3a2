#pragma once
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

class CanvasGroup;
class Graphic;
class Image;
class Slider;

// UI tweens bound to their component: they die with it and group under it for Kill(target).
namespace Tweens {
TweenPtr DOFade(CanvasGroup& group, float to, float duration);
// The graphic colour's alpha.
TweenPtr DOFade(Graphic& graphic, float to, float duration);
TweenPtr DOColor(Graphic& graphic, Color to, float duration);
TweenPtr DOFillAmount(Image& image, float to, float duration);
TweenPtr DOValue(Slider& slider, float to, float duration);
} // namespace Tweens
