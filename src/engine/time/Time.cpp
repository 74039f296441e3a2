/*
 * Turns each raw frame duration into the capped, scaled and summed times that game code reads,
 * with one BeginFrame call per frame.
 */
#include "engine/time/Time.h"

#include <algorithm>

float Time::deltaTime() {
    return inFixed_ ? fixedDelta_ * timeScale_ : delta_;
}
float Time::unscaledDeltaTime() {
    return unscaledDelta_;
}

void Time::BeginFrame(double unscaledDelta, double realtimeNow) {
    ++frameCount_;
    // A long stall (debugger, window drag) must not turn into a huge step.
    double clamped = std::min<double>(unscaledDelta, maxDelta_);
    unscaledDelta_ = static_cast<float>(clamped);
    delta_ = static_cast<float>(clamped * timeScale_);
    unscaledTime_ += clamped;
    // With a scale of 0.5, a 2 s stall adds 1/3 to unscaledTime_ and 1/6 here.
    time_ += delta_;
    realtime_ = realtimeNow;
}

void Time::Reset() {
    delta_ = unscaledDelta_ = 0;
    fixedDelta_ = 0.02f;
    timeScale_ = 1;
    time_ = unscaledTime_ = realtime_ = 0;
    frameCount_ = 0;
    inFixed_ = false;
}
