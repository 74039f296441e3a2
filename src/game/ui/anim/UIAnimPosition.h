#pragma once
#include "engine/math/Vector.h"
#include "game/ui/anim/UIAnimation.h"

class RectTransform;

// Where a slide starts or ends, as an anchored position of `rect`: its parent's position, the
// origin, or just past one edge of the canvas (far enough for the element to be out of sight).
// `fallbackParent` stands in for a missing parent; `rest` is the rest position of every element.
// Failures are logged and give (0, 0).
namespace UIAnimPosition {
Vector2 Get(RectTransform& rect, UIAnimation::MovePosition movePosition, RectTransform* fallbackParent,
            Vector2 rest);
}
