#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

// Shows a UI element's local Z as depth: towards the viewer (negative Z) it grows, away from the
// viewer it shrinks, as under a perspective camera `cameraDistance` units away. The canvas itself
// is flat, so the zoom animations (word toast, combo) need this to be seen. It only touches the
// scale while Z changes, so scale tweens of elements that stay at Z 0 are left alone.
class UIPerspective : public Component {
  public:
    float cameraDistance = 1000;
    // The scale at Z 0; taken from the element when it first becomes active.
    Vector3 baseScale{1, 1, 1};

    static float ScaleAt(float z, float cameraDistance);

    void Awake() override;
    void LateUpdate() override;

  private:
    float lastZ_ = 0;
};
