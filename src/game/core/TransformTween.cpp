/*
 * Builds the scale pulse as two tweens appended to one sequence.
 */
#include "game/core/TransformTween.h"

#include "engine/core/Log.h"
#include "engine/tween/Shortcuts.h"

TweenPtr TransformTween::DoScale(Transform* transform, float scaleFrom, float scaleTo, float timeAnimation,
                                 float delayTime, bool autoRevese) {
    if (!transform) {
        // There is no object to name; the text keeps its two spaces.
        Log::Error("[TransformExtend] DoScale:  NULL");
        return nullptr;
    }
    Transform& t = *transform;
    // With timeAnimation 0.25 this leg lasts 0.0875; scaleFrom and delayTime play no part.
    if (!autoRevese) return Tweens::DOScale(t, scaleTo, 0.35f * timeAnimation)->SetEase(Ease::InCubic);

    // Must come before the new legs are created, so that it reaches only older tweens.
    Tween::Kill(static_cast<const Object*>(&t), false);
    TweenPtr up =
        Tweens::DOScale(t, scaleTo, 0.35f * timeAnimation)->SetEase(Ease::InCubic)->SetDelay(delayTime);
    TweenPtr down = Tweens::DOScale(t, scaleFrom, 0.65f * timeAnimation)->SetEase(Ease::OutCubic);
    // Targeting the transform lets the Kill of a later call find this sequence.
    return Tween::Sequence()->Append(up)->Append(down)->SetTarget(static_cast<const Object*>(&t));
}
