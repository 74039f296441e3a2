#pragma once
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

class TransformTween {
  public:
    // A uniform scale pulse: to `scaleTo` over 35% of the time (in-cubic, after `delayTime`), then
    // back to `scaleFrom` over 65% (out-cubic), killing what was tweening the transform. Without
    // `autoRevese` only the first leg runs, at once, beside other tweens. Null when `transform` is.
    static TweenPtr DoScale(Transform* transform, float scaleFrom = 1, float scaleTo = 1.05f,
                            float timeAnimation = 0.25f, float delayTime = 0.01f, bool autoRevese = true);
};
