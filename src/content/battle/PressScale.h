#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventHandlers.h"

// Shrinks a held on-screen button a little, so the finger feels it.
class PressScale : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    float pressedScale = 0.9f;

    void OnPointerDown(PointerEventData&) override {
        transform().localScale({pressedScale, pressedScale, 1});
    }
    void OnPointerUp(PointerEventData&) override { transform().localScale({1, 1, 1}); }

  protected:
    void OnDisable() override { transform().localScale({1, 1, 1}); }
};
