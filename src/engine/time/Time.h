#pragma once
#include <cstdint>

// Frame timing as game code reads it. The frame loop is the only writer.
class Time {
  public:
    // Scaled duration of this frame (the fixed step while inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return fixedDelta_; }
    static void fixedDeltaTime(float v) { fixedDelta_ = v; }
    static float timeScale() { return timeScale_; }
    static void timeScale(float v) { timeScale_ = v < 0 ? 0 : v; }
    // Scaled game time since start.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return realtime_; }
    static int64_t frameCount() { return frameCount_; }
    static float maximumDeltaTime() { return maxDelta_; }

    // Loop side.
    static void BeginFrame(double unscaledDelta, double realtimeNow);
    static void EnterFixed(bool inside) { inFixed_ = inside; }
    static void Reset();

  private:
    static inline float delta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02f, timeScale_ = 1,
                        maxDelta_ = 1.0f / 3;
    static inline double time_ = 0, unscaledTime_ = 0, realtime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixed_ = false;
};
