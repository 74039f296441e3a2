/*
 * Left clicks and submits both end in Press, which raises onClick only while the button is
 * interactable.
 */
#include "engine/ui/Button.h"

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    if (!IsInteractable()) return;
    FlashPressed();
    Press();
}
