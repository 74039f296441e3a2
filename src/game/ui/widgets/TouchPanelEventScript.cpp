/*
 * Passes pointer events to the base trigger, then raises the static events. Drag begin and end
 * follow press and release, so a tap without movement still gives a pair; the begin and end drag
 * overrides therefore raise nothing themselves.
 */
#include "game/ui/widgets/TouchPanelEventScript.h"

namespace {
Vector3 At(const PointerEventData& e) {
    return {e.position.x, e.position.y, 0};
}
} // namespace

void TouchPanelEventScript::OnPointerDown(PointerEventData& e) {
    EventTrigger::OnPointerDown(e);
    OnPointerDownHandle.Invoke(At(e));
    OnDragBeginHandle.Invoke(At(e));
}

void TouchPanelEventScript::OnPointerUp(PointerEventData& e) {
    EventTrigger::OnPointerUp(e);
    OnDragEndHandle.Invoke(At(e));
}

void TouchPanelEventScript::OnDrag(PointerEventData& e) {
    EventTrigger::OnDrag(e);
    OnDragHandle.Invoke(At(e));
}

void TouchPanelEventScript::OnBeginDrag(PointerEventData& e) {
    EventTrigger::OnBeginDrag(e);
}

void TouchPanelEventScript::OnEndDrag(PointerEventData& e) {
    EventTrigger::OnEndDrag(e);
}
