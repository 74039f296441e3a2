#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

// Turns its object about z at a steady rate (a tumbling rock).
class Spin : public Component {
  public:
    float degreesPerSecond = 90;

  protected:
    void Update() override {
        Vector3 e = transform().localEulerAngles();
        e.z += degreesPerSecond * Time::deltaTime();
        transform().localEulerAngles(e);
    }
};
