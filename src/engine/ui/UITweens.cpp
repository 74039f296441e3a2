/*
 * Builds tweens that drive one property of a UI component through a getter and a setter. The
 * lambdas hold a plain pointer to the component and own nothing; SetTarget with that same pointer
 * is what ties the tween to it.
 */
#include "engine/ui/UITweens.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace Tweens {

TweenPtr DOFade(CanvasGroup& group, float to, float duration) {
    CanvasGroup* g = &group;
    return Tween::To([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, duration)->SetTarget(g);
}

TweenPtr DOFade(Graphic& graphic, float to, float duration) {
    Graphic* g = &graphic;
    return Tween::To([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, to, duration)
        ->SetTarget(g);
}

TweenPtr DOColor(Graphic& graphic, Color to, float duration) {
    Graphic* g = &graphic;
    return Tween::To([g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration)->SetTarget(g);
}

TweenPtr DOFillAmount(Image& image, float to, float duration) {
    Image* i = &image;
    // Clamped before the tween is built, so a target of 1.5 eases to 1 over the full duration.
    to = std::clamp(to, 0.0f, 1.0f);
    return Tween::To([i] { return i->fillAmount; }, [i](float v) { i->fillAmount = v; }, to, duration)
        ->SetTarget(i);
}

TweenPtr DOValue(Slider& slider, float to, float duration) {
    Slider* s = &slider;
    return Tween::To([s] { return s->value(); }, [s](float v) { s->value(v); }, to, duration)->SetTarget(s);
}

} // namespace Tweens
