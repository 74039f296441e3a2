/*
 * Shows one word at a time on a single Text, driven by one tween sequence: fade in, hold, fade
 * out. Awake records the scene's colour and height; Show sets text, colour and timings, ends the
 * previous word's tweens and hands over to ScaleAnimation or ZoomAnimation. The running flag and
 * the timings are static, so they are shared class-wide. A generation number keeps a replaced
 * word's ending from clearing the flag for its successor.
 */
#include "game/ui/toast/UIPerfectToast.h"

#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

namespace {
const Object* Key(const Object* o) {
    return o;
}

TweenPtr AnchoredYTo(RectTransform& rect, float y, float duration) {
    RectTransform* r = &rect;
    return Tween::To([r] { return r->anchoredPosition().y; },
                     [r](float v) {
                         r->anchoredPosition({r->anchoredPosition().x, v});
                     },
                     y, duration)
        ->SetTarget(Key(r));
}

TweenPtr LocalZTo(Transform& t, float z, float duration) {
    Transform* p = &t;
    return Tween::To([p] { return p->localPosition().z; },
                     [p](float v) {
                         Vector3 lp = p->localPosition();
                         p->localPosition({lp.x, lp.y, v});
                     },
                     z, duration)
        ->SetTarget(Key(p));
}
} // namespace

void UIPerfectToast::Awake() {
    if (!textMes) {
        Log::Error("[PerfectToast] textMes NULL");
        return;
    }
    if (!textMesRectTransform) {
        Log::Error("[PerfectToast] textMesRectTransform NULL");
        return;
    }
    textColor = textMes->color;
    textMes->text.clear();
    beginTranY = textMesRectTransform->anchoredPosition().y;
    // Reached only with both references set, so a toast that lacks one is not registered. The
    // flags are static and are reset here in case an earlier toast left them set.
    RegisterInstance();
    isAnimation = false;
    waitAnimationDone = false;
}

void UIPerfectToast::Show(const std::string& mes) {
    Show(mes, 1.5f, false, std::nullopt);
}

void UIPerfectToast::Show(const std::string& mes, float timeAutoHide, bool waitAnimation,
                          std::optional<Color> color) {
    if (isAnimation && waitAnimationDone) return;
    if (!textMes || !textMesRectTransform) return;
    // For the default 1.5 s this gives 0.375 s in and 1.125 s of hold; the way out takes timeIn
    // again, so the word is gone after 1.875 s.
    timeIn = 0.25f * timeAutoHide;
    timeDelay = 0.75f * timeAutoHide;
    waitAnimationDone = waitAnimation;

    // Whether a word was still on screen decides where the new one starts; completing the old
    // tweens below must not change that.
    const bool retrigger = isAnimation;
    // Raised before the kills, so that a callback they set off finds an outdated number and leaves
    // isAnimation alone.
    ++generation_;
    Text& text = *textMes;
    text.text = mes;
    const bool noColor = !color || *color == Color{0, 0, 0, 0};
    text.color = noColor ? textColor : *color;
    Tween::Kill(Key(&text), true);
    Tween::Kill(Key(textMesRectTransform.get()), true);
    // Comes after the kills, since completing an old fade could still write the alpha. The alpha
    // of a given colour has no effect: the word fades from 0 to a fixed value.
    text.color.a = 0;

    if (type == UIAnimType::Scale)
        ScaleAnimation(retrigger ? scaleRe : scaleMax);
    else
        ZoomAnimation(retrigger ? -150.0f : -500.0f);
}

void UIPerfectToast::ScaleAnimation(Vector3 start) {
    isAnimation = true;
    RectTransform& rect = *textMesRectTransform;
    rect.localPosition({0, 0, 0});
    // An earlier word may have flown to maxTranY, so the height goes back to the recorded one.
    rect.anchoredPosition({rect.anchoredPosition().x, beginTranY});
    rect.localScale(start);
    const unsigned gen = generation_;
    TweenPtr seq = Tween::Sequence()
                       ->Append(Tweens::DOFade(*textMes, 0.95f, timeIn))
                       ->Join(Tweens::DOScale(rect, scaleMin, timeIn))
                       ->AppendInterval(timeDelay)
                       ->Append(Tweens::DOFade(*textMes, 0, timeIn));
    if (maxTranY == 0)
        seq->Join(Tweens::DOScale(rect, 0.0f, timeIn));
    else
        seq->Join(AnchoredYTo(rect, maxTranY, timeIn));
    Ref<UIPerfectToast> self(this);
    seq->SetTarget(Key(&rect))->OnComplete([self, gen] {
        if (self && self->generation_ == gen) isAnimation = false;
    });
}

void UIPerfectToast::ZoomAnimation(float startZ) {
    isAnimation = true;
    RectTransform& rect = *textMesRectTransform;
    rect.anchoredPosition({rect.anchoredPosition().x, beginTranY});
    Vector3 lp = rect.localPosition();
    // From -500 the word moves to 0 and then on to 500; a re-triggered one runs from -150 to 150.
    rect.localPosition({lp.x, lp.y, startZ});
    const unsigned gen = generation_;
    Ref<UIPerfectToast> self(this);
    Tween::Sequence()
        ->Append(Tweens::DOFade(*textMes, 1, timeIn))
        ->Join(LocalZTo(rect, 0, timeIn))
        ->AppendInterval(timeDelay)
        ->Append(Tweens::DOFade(*textMes, 0, timeIn))
        ->Join(LocalZTo(rect, -startZ, timeIn))
        ->SetTarget(Key(&rect))
        ->OnComplete([self, gen] {
            if (self && self->generation_ == gen) isAnimation = false;
        });
}
