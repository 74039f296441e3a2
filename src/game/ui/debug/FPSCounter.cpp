#include "game/ui/debug/FPSCounter.h"

#include <algorithm>
#include <climits>

#include "engine/time/Time.h"

namespace {
constexpr double kPeriod = 0.5;

int SampleOf(float unscaledDeltaTime) {
    // The first frame has no duration; count it as 0 rather than dividing by zero.
    if (unscaledDeltaTime <= 0) return 0;
    // A frame time stored as a float reads 1/60 s as a hair more: 59.99999 must count as 60.
    double fps = 1.0 / unscaledDeltaTime + 1e-3;
    return fps >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(fps);
}
} // namespace

void FPSCounter::Awake() {
    m_FpsNextPeriod = Time::realtimeSinceStartup() + kPeriod;
}

void FPSCounter::LateUpdate() {
    Tick(Time::unscaledDeltaTime(), Time::realtimeSinceStartup());
}

void FPSCounter::Tick(float unscaledDeltaTime, double realtimeSinceStartup) {
    if (fpsBuffer.empty() || static_cast<int>(fpsBuffer.size()) != frameRange) {
        if (frameRange < 1) frameRange = 1;
        fpsBuffer.assign(static_cast<size_t>(frameRange), 0);
        fpsBufferIndex = 0;
    }
    fpsBuffer[static_cast<size_t>(fpsBufferIndex)] = SampleOf(unscaledDeltaTime);
    if (++fpsBufferIndex >= frameRange) fpsBufferIndex = 0;

    // Unfilled slots count as 0, so the lowest reads 0 until the buffer has gone round once.
    int highest = 0, lowest = INT_MAX;
    long long sum = 0;
    for (int v : fpsBuffer) {
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
        sum += v;
    }
    HighestFPS = highest;
    LowestFPS = lowest;
    AverageFPS = static_cast<int>(sum / frameRange);

    ++m_FpsAccumulator;
    if (realtimeSinceStartup > m_FpsNextPeriod) {
        CurentFPS = static_cast<int>(m_FpsAccumulator / kPeriod);
        m_FpsAccumulator = 0;
        m_FpsNextPeriod += kPeriod;
    }
}
