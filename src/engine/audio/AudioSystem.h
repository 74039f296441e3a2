#pragma once
#include "engine/core/EngineSystem.h"

// Hooks the audio output into the frame loop: opens it (null when headless), moves the null
// device on by each frame's unscaled time, and closes it again.
class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(bool headless);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void EndFrame() override;
};
