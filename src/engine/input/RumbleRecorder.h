#pragma once
// A rumble sink for tests: it records each Input::Rumble while it lives.
#include <vector>

#include "engine/input/InputBackend.h"

class RumbleRecorder : public InputBackend::RumbleSink {
  public:
    struct Call {
        float strength = 0, seconds = 0;
    };

    RumbleRecorder() { InputBackend::SetRumbleSink(this); }
    ~RumbleRecorder() override { InputBackend::SetRumbleSink(nullptr); }
    RumbleRecorder(const RumbleRecorder&) = delete;
    RumbleRecorder& operator=(const RumbleRecorder&) = delete;

    void Rumble(float strength, float seconds) override { calls.push_back({strength, seconds}); }

    std::vector<Call> calls;
};
