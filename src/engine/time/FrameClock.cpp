/*
 * Times frames in one of two ways behind the same interface: by sleeping until steady clock
 * deadlines and measuring what really passed, or by adding a constant without waiting. Both return
 * 0 from the first NextFrame call, as there is no earlier frame to measure from.
 */
#include "engine/time/FrameClock.h"

#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

class RealClock final : public FrameClock {
  public:
    // Paced from the previous deadline, not from the moment of waking, so sleep overshoot does
    // not add up into a slower frame rate; more than a frame behind, it starts again from now.
    double NextFrame() override {
        auto now = Clock::now();
        if (targetFps_ > 0 && started_) {
            auto frame =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps_));
            auto due = deadline_ + frame;
            if (now < due) {
                std::this_thread::sleep_until(due);
                now = Clock::now();
                deadline_ = due;
            } else {
                // At 50 fps with the deadline at 100 ms, due is 120: arriving at 130 keeps 120, so
                // the next wait ends at 140, while arriving at 145 restarts from 145.
                deadline_ = now - due > frame ? now : due;
            }
        } else {
            // Also kept current while no frame rate is set, so pacing switched on later does not
            // start from an old deadline.
            deadline_ = now;
        }
        double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
        started_ = true;
        last_ = now;
        return dt;
    }
    double Now() const override { return std::chrono::duration<double>(Clock::now() - origin_).count(); }
    bool manual() const override { return false; }

  private:
    Clock::time_point origin_ = Clock::now(), last_ = origin_, deadline_ = origin_;
    bool started_ = false;
};

class ManualClock final : public FrameClock {
  public:
    explicit ManualClock(double step) : step_(step) {}
    double NextFrame() override {
        double dt = started_ ? step_ : 0.0;
        started_ = true;
        // After n calls the clock stands at (n - 1) steps.
        now_ += dt;
        return dt;
    }
    double Now() const override { return now_; }
    bool manual() const override { return true; }

  private:
    double step_, now_ = 0;
    bool started_ = false;
};
} // namespace

std::unique_ptr<FrameClock> FrameClock::Real() {
    return std::make_unique<RealClock>();
}
std::unique_ptr<FrameClock> FrameClock::Manual(double step) {
    return std::make_unique<ManualClock>(step);
}

double WallSeconds() {
    // Set on the first call, which therefore returns about 0.
    static const auto origin = Clock::now();
    return std::chrono::duration<double>(Clock::now() - origin).count();
}
