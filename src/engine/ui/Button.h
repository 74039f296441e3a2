#pragma once
#include "engine/ui/Selectable.h"

// Clicked by a pointer pressed and released on it, or by submit (Return, gamepad A) while
// selected. Drawn slightly smaller while pressed.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    Button() { pressScale = 0.95f; }
    Event<> onClick;

    // A click from code: onClick when active and interactable.
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
};
