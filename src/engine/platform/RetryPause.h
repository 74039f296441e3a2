#pragma once
#include <algorithm>

// The pause between attempts at something that keeps failing (a save into a folder that cannot
// be written): 1 s after the first failure, doubling to a minute, so one outage costs one log
// line and a few attempts rather than one per frame. Times are seconds of real time.
class RetryPause {
  public:
    bool failing() const { return failing_; }
    // Whether an attempt now should wait.
    bool Waiting(double now) const { return failing_ && now < due_; }
    // Records a failure; true for the first one of an outage (the one to log).
    bool Failed(double now) {
        const bool first = !failing_;
        delay_ = first ? kFirst : std::min(delay_ * 2, kLongest);
        failing_ = true;
        due_ = now + delay_;
        return first;
    }
    // Records a success; true when it ends an outage (worth one line).
    bool Succeeded() {
        const bool ended = failing_;
        *this = RetryPause{};
        return ended;
    }
    // The next attempt goes ahead at once (the last chance at quit).
    void SkipWait() { due_ = 0; }

  private:
    static constexpr double kFirst = 1, kLongest = 60;
    bool failing_ = false;
    double delay_ = 0;
    double due_ = 0;
};
