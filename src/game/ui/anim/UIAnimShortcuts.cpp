// The class-wide one-shot tweens of UIAnimation. They run on the game's scaled time.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/text/Format.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/anim/UIAnimTweens.h"
#include "game/ui/anim/UIAnimation.h"

namespace {
// The conversion to the base type gives SetTarget and Kill the same pointer for the same object.
const Object* Key(const Object* o) {
    return o;
}

void MissingTarget(const char* shortcut) {
    // There is no object to name, so the name between the two spaces stays empty.
    Log::Error(std::string("[UIAnimation] ") + shortcut + ":  NULL");
}

// x and y are read afresh at each step, so this tween changes z alone. The lambdas hold a bare
// pointer, so the transform has to live as long as the tween runs.
TweenPtr LocalZTo(Transform& t, float to, float duration) {
    Transform* p = &t;
    return Tween::To([p] { return p->localPosition().z; },
                     [p](float z) {
                         Vector3 v = p->localPosition();
                         v.z = z;
                         p->localPosition(v);
                     },
                     to, duration)
        ->SetTarget(Key(&t));
}

// FadeImageAnim, when set, replaces the built-in fade and gets the same arguments.
void FadeImage(Image* image, float duration, float delay, float end, Action onComplete, Ease ease) {
    if (UIAnimation::FadeImageAnim)
        UIAnimation::FadeImageAnim(image, duration, delay, end, {}, std::move(onComplete), ease);
    else
        UIAnimTweens::FadeImage(image, duration, delay, end, {}, std::move(onComplete), ease);
}
} // namespace

TweenPtr UIAnimation::DoScale(Transform* transform, float scaleTo, float timeAnimation, float delayTime,
                              bool autoRevese) {
    if (!transform) {
        MissingTarget("DoScale");
        return nullptr;
    }
    Transform& t = *transform;
    // Stops what these shortcuts already run on this transform, a move, turn or shake included,
    // since they share the transform as their key. Two tweens would otherwise write to it at once.
    Tween::Kill(Key(&t), false);
    TweenPtr up = Tweens::DOScale(t, scaleTo, 0.35f * timeAnimation)->SetEase(Ease::InCubic);
    // Without autoRevese only the first leg runs: a timeAnimation of 1 gives 0.35 s, and delayTime
    // is not applied.
    if (!autoRevese) return up;
    up->SetDelay(delayTime);
    // The way back aims at scale 1, not at the scale before the call. A timeAnimation of 0.25
    // gives 0.0875 s out and 0.1625 s back.
    TweenPtr back = Tweens::DOScale(t, 1.0f, 0.65f * timeAnimation)->SetEase(Ease::OutCubic);
    return Tween::Sequence()->Append(up)->Append(back)->SetTarget(Key(&t));
}

TweenPtr UIAnimation::DoMoveZ(Transform* transform, float from, float to, float timeAnimation,
                              float delayTime, bool autoRevese, Action onDone) {
    if (!transform) {
        MissingTarget("DoMoveZ");
        return nullptr;
    }
    Transform& t = *transform;
    Tween::Kill(Key(&t), false);
    TweenPtr result;
    // The move begins at the transform's current z. from is used only here, as the end of the
    // return leg, which takes 30% of the time.
    if (autoRevese) {
        TweenPtr there = LocalZTo(t, to, 0.7f * timeAnimation)->SetEase(Ease::InCubic)->SetDelay(delayTime);
        TweenPtr back = LocalZTo(t, from, 0.3f * timeAnimation)->SetEase(Ease::OutCubic);
        result = Tween::Sequence()->Append(there)->Append(back)->SetTarget(Key(&t));
    } else {
        result = LocalZTo(t, to, timeAnimation)->SetEase(Ease::OutCubic)->SetDelay(delayTime);
    }
    // Set on the whole result, so with autoRevese it runs after the return leg and not between the
    // two.
    if (onDone) result->OnComplete(std::move(onDone));
    return result;
}

TweenPtr UIAnimation::DoRotateZ(Transform* transform, float to, float timeAnimation, float delayTime,
                                Action onDone) {
    if (!transform) {
        MissingTarget("DoRotateZ");
        return nullptr;
    }
    Transform& t = *transform;
    Tween::Kill(Key(&t), false);
    Transform* p = &t;
    // The short way round, read when the tween starts.
    TweenPtr tw = Tween::Create(0.7f * timeAnimation, [p, to]() -> Tween::Setter {
        Vector3 from = p->localEulerAngles();
        // remainder gives a turn between -180 and 180 degrees. From 350 to 10 the difference is
        // -340, which becomes 20, so the target is 370 and the turn passes through 360.
        float delta = std::remainder(to - from.z, 360.0f);
        // x and y aim at 0, so a transform tilted on those axes is levelled during the turn.
        Vector3 target{0, 0, from.z + delta};
        return [p, from, target](float k) { p->localEulerAngles(from + (target - from) * k); };
    });
    tw->SetTarget(Key(&t))->SetEase(Ease::InOutCubic)->SetDelay(delayTime);
    if (onDone) tw->OnComplete(std::move(onDone));
    return tw;
}

void UIAnimation::DoAlpha(Image* image, float from, float to, float timeAnimation, float delayTime,
                          bool autoRevese, Action onDone) {
    Ref<Image> target(image);
    Action next;
    if (autoRevese) {
        // The fades are chained through their completion actions: the start alpha, then 70% of the
        // time towards to, then 30% back to from. onDone goes to the last one.
        next = [target, from, to, timeAnimation, delayTime, onDone] {
            FadeImage(
                target.get(), 0.7f * timeAnimation, delayTime, to,
                [target, from, timeAnimation, onDone] {
                    FadeImage(target.get(), 0.3f * timeAnimation, 0, from, onDone, Ease::OutCubic);
                },
                Ease::Linear);
        };
    } else {
        // The single fade takes the whole timeAnimation; delayTime plays no part in this branch.
        next = [target, to, timeAnimation, onDone] {
            FadeImage(target.get(), timeAnimation, 0, to, onDone, Ease::OutCubic);
        };
    }
    // A zero-length fade sets the start alpha first.
    FadeImage(image, 0, 0, from, std::move(next), Ease::Linear);
}

TweenPtr UIAnimation::DoShakeScreen(Transform* transform, float timeAnimation, float strength,
                                    float timeDelay, Action onDone) {
    if (!transform) {
        MissingTarget("DoShakeScreen");
        return nullptr;
    }
    Transform* p = transform;
    // Shared, because the start lambda fills it once the delay is over and the completion handler
    // reads it at the end.
    auto origin = std::make_shared<Vector3>();
    TweenPtr tw = Tween::Create(timeAnimation, [p, timeAnimation, strength, origin]() -> Tween::Setter {
        // Ten vibrations a second, each turned away from the last by up to 90 degrees off the
        // opposite direction, fading out to rest where it started.
        int count = std::max(2, static_cast<int>(10 * timeAnimation));
        std::vector<Vector3> points;
        points.reserve(static_cast<size_t>(count) + 1);
        points.push_back({});
        float angle = Random::Range(0.0f, 360.0f);
        for (int i = 0; i < count - 1; ++i) {
            // With strength 10 and count 5 the offsets are 10, 7.5, 5 and 2.5 long, and the
            // closing zero point follows. A count of at least 2 keeps the divisor from being 0.
            float s = strength * (1.0f - static_cast<float>(i) / static_cast<float>(count - 1));
            float rad = angle * 3.14159265f / 180.0f;
            points.push_back({s * std::cos(rad), s * std::sin(rad), 0});
            angle = angle - 180.0f + Random::Range(-90.0f, 90.0f);
        }
        points.push_back({});
        *origin = p->localPosition();
        // Held through a shared pointer, so copies of the setter share one list of points.
        auto shared = std::make_shared<std::vector<Vector3>>(std::move(points));
        return [p, origin = *origin, shared](float k) {
            const auto& pts = *shared;
            // k is mapped onto the segments between the points. With 6 points, k = 0.5 gives f =
            // 2.5: segment 2, half way along.
            float f = std::clamp(k, 0.0f, 1.0f) * static_cast<float>(pts.size() - 1);
            // At k = 1 f equals the last index, which starts no segment. The cap takes the segment
            // before it with u = 1, so i + 1 stays in range.
            size_t i = std::min(static_cast<size_t>(f), pts.size() - 2);
            float u = f - static_cast<float>(i);
            p->localPosition(origin + pts[i] + (pts[i + 1] - pts[i]) * u);
        };
    });
    tw->SetTarget(Key(p))->SetEase(Ease::Linear)->SetDelay(timeDelay);
    // Rest exactly where it started, whatever rounding the last step had.
    tw->OnComplete([p, origin, onDone = std::move(onDone)] {
        // The position is restored before onDone, so the caller's action already sees the
        // transform at rest.
        p->localPosition(*origin);
        if (onDone) onDone();
    });
    return tw;
}

TweenPtr UIAnimation::DoNumber(Text* text, int startValue, int endValue, std::string fomat, Action onDone) {
    return DoNumber(text, startValue, endValue, std::move(fomat), 0.01f, "sfx_score_loop", "sfx_score_stop",
                    std::move(onDone));
}

TweenPtr UIAnimation::DoNumber(Text* text, int startValue, int endValue, std::string fomat,
                               float timeAnimationScale, std::string soundCount, std::string soundCompleted,
                               Action onDone) {
    if (!text) {
        MissingTarget("DoNumber");
        return nullptr;
    }
    // The start value is written as a plain number; fomat applies from the first change on.
    text->text = std::to_string(startValue);
    // Only endValue sets the length, not the distance from startValue. At a scale of 0.01, 100
    // takes 1 s, 10 is raised to 0.25 s and 500 is cut to 1.5 s.
    float duration = std::clamp(static_cast<float>(endValue) * timeAnimationScale, 0.25f, 1.5f);
    Ref<Text> label(text);
    auto shown = std::make_shared<int>(startValue);
    TweenPtr tw = Tween::Value(static_cast<float>(startValue), static_cast<float>(endValue), duration,
                               [label, shown, fomat, soundCount](float v) {
                                   int value = static_cast<int>(std::floor(v));
                                   // Steps within the same whole number are skipped, so the count
                                   // sound plays once per change shown and not on every frame.
                                   if (value == *shown) return;
                                   *shown = value;
                                   if (!soundCount.empty() && SoundPlay) SoundPlay(soundCount);
                                   if (label) label->text = Format(fomat, value);
                               });
    tw->SetTarget(Key(text))->SetEase(Ease::Linear);
    tw->OnComplete([label, fomat, endValue, soundCompleted, onDone = std::move(onDone)] {
        if (!soundCompleted.empty() && SoundPlay) SoundPlay(soundCompleted);
        // Written again for the case where startValue equals endValue: no step changes the label
        // then, and fomat would not be applied.
        if (label) label->text = Format(fomat, endValue);
        if (onDone) onDone();
    });
    return tw;
}
