#pragma once
#include <chrono>
#include <memory>

// Where frame durations come from: the real monotonic clock with pacing, or a manual clock that
// steps a fixed amount per frame as fast as the CPU allows (tests, --fast).
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    // Blocks for pacing when needed and returns the duration of the frame that starts now.
    virtual double NextFrame() = 0;
    // Seconds since the clock started, on the clock's own time line.
    virtual double Now() const = 0;
    virtual bool manual() const = 0;
    void targetFrameRate(int fps) { targetFps_ = fps; }
    int targetFrameRate() const { return targetFps_; }

    static std::unique_ptr<FrameClock> Real();
    static std::unique_ptr<FrameClock> Manual(double step = 1.0 / 60);

  protected:
    int targetFps_ = 60;
};

// Wall time for reports and benchmarks; not for game logic.
double WallSeconds();
