#pragma once
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/TouchPanelEvents.h"

// The play area's touch surface: a UI event trigger (its own configured entries run first) that
// reports where the player touches, as (x, y, 0) in screen pixels (origin bottom-left, y up).
// Give its object a raycast target, such as a transparent Image over the play area.
class TouchPanelEventScript : public EventTrigger {
  public:
    // Raised with the pointer's screen position. The press event lives in TouchPanelEvents so
    // that listeners need not know this widget.
    static inline Event<Vector3>& OnPointerDownHandle = TouchPanelEvents::OnPointerDownHandle;
    static inline Event<Vector3> OnDragHandle;
    static inline Event<Vector3> OnDragEndHandle;
    static inline Event<Vector3> OnDragBeginHandle;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
};
