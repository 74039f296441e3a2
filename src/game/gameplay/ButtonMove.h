#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"

// One on-screen move button: held from the moment a pointer goes down on it until it goes up.
class ButtonMove : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool buttonPressed = false;

    void OnPointerDown(PointerEventData&) override { buttonPressed = true; }
    void OnPointerUp(PointerEventData&) override { buttonPressed = false; }

  protected:
    // A hidden button cannot be released by the finger that held it.
    void OnDisable() override { buttonPressed = false; }
};
