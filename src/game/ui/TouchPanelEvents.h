#pragma once
#include "engine/core/Event.h"
#include "engine/math/Vector.h"

// Class-wide events of the play area's full-screen touch surface (TouchPanelEventScript), kept
// apart so that the game core can listen before the widget exists. The widget raises them with
// the pointer's screen position (x, y, 0).
struct TouchPanelEvents {
    static inline Event<Vector3> OnPointerDownHandle;
};
