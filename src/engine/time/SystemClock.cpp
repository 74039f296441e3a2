/*
 * Answers requests for the date from one shared ClockState: either a frozen tick count or the
 * system clock plus an offset. Each access to that state is made under its mutex, and Now and
 * Today build on UtcNow, so a set or shifted clock shows in all three.
 */
#include "engine/time/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace {

struct ClockState {
    std::mutex mutex;
    bool manual = false;
    int64_t manualTicks = 0; // UTC ticks while set
    int64_t offsetTicks = 0; // added to the real clock
};

ClockState& State() {
    static ClockState state;
    return state;
}

int64_t RealUtcTicks() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 ns, so one second adds 10,000,000.
    return DateTime::UnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

int64_t Clamp(int64_t ticks) {
    return std::clamp<int64_t>(ticks, DateTime::MinTicks, DateTime::MaxTicks);
}

// Saturating, so that advancing by TimeSpan::MaxValue() pins the clock at the calendar's end.
int64_t AddClamped(int64_t a, int64_t b, int64_t limit) {
    int64_t sum;
    // Overflow needs both operands to have the same sign, so the sign of b tells which end was
    // passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? limit : -limit;
    return std::clamp(sum, -limit, limit);
}

} // namespace

DateTime SystemClock::UtcNow() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    int64_t ticks = s.manual ? s.manualTicks : Clamp(RealUtcTicks() + s.offsetTicks);
    return DateTime(ticks, DateTimeKind::Utc);
}

DateTime SystemClock::Now() {
    return UtcNow().ToLocalTime();
}

DateTime SystemClock::Today() {
    return Now().Date();
}

void SystemClock::Set(DateTime utc) {
    int64_t ticks = utc.Kind() == DateTimeKind::Local ? utc.ToUniversalTime().Ticks() : utc.Ticks();
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    // offsetTicks is left as it was but not read while manual is true; UseRealClock clears it.
    s.manual = true;
    s.manualTicks = ticks;
}

void SystemClock::Advance(TimeSpan by) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.manual)
        s.manualTicks = Clamp(AddClamped(s.manualTicks, by.Ticks(), DateTime::MaxTicks));
    else
        s.offsetTicks = AddClamped(s.offsetTicks, by.Ticks(), DateTime::MaxTicks);
}

void SystemClock::UseRealClock() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.manual = false;
    s.offsetTicks = 0;
}

bool SystemClock::IsSet() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    // An offset from Advance does not count: a shifted real clock still reports false.
    return s.manual;
}
