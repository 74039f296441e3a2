#pragma once
#include <vector>

#include "engine/scene/Component.h"

// Frame-rate statistics over the last `frameRange` frames, plus a frame count per half second.
class FPSCounter : public Component {
  public:
    int frameRange = 60; // frames sampled; at least 1

    int AverageFPS = 0;
    int HighestFPS = 0;
    int LowestFPS = 0;
    int CurentFPS = 0;

    void Awake() override;
    void LateUpdate() override;

    // One frame's sample: its unscaled duration and the real time since start. LateUpdate feeds
    // it from Time; tests feed it any frame rate.
    void Tick(float unscaledDeltaTime, double realtimeSinceStartup);

  private:
    std::vector<int> fpsBuffer;
    int fpsBufferIndex = 0;
    double m_FpsNextPeriod = 0;
    int m_FpsAccumulator = 0;
};
