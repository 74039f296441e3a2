/*
 * Times turning numbers and dates into text, and a date back again. The two number benchmarks
 * change their input on each pass, so one pass cannot simply repeat the last.
 */
#include <benchmark/benchmark.h>

#include "engine/text/Format.h"

// The HUD rewrites its timer every frame.
static void BM_FormatTimerText(benchmark::State& state) {
    float elapsed = 0;
    for (auto _ : state) {
        elapsed += 1.0f / 60;
        // Splits the running time for the format string: 75.5 gives 1 minute, 15 seconds and 50
        // hundredths, so the text is 01:15.50.
        float minutes = static_cast<float>(static_cast<int>(elapsed / 60));
        float seconds = static_cast<float>(static_cast<int>(elapsed) % 60);
        benchmark::DoNotOptimize(
            Format("{0:00}:{1:00}.{2:00}", minutes, seconds, (elapsed - static_cast<int>(elapsed)) * 100));
    }
}
BENCHMARK(BM_FormatTimerText);

static void BM_ToStringFixed(benchmark::State& state) {
    double v = 1234.5678;
    for (auto _ : state)
        benchmark::DoNotOptimize(ToString(v += 0.01, "F2"));
}
BENCHMARK(BM_ToStringFixed);

static void BM_DateTimeTextRoundTrip(benchmark::State& state) {
    DateTime d(2026, 12, 23, 10, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(DateTime::TryParse(d.ToString()));
}
BENCHMARK(BM_DateTimeTextRoundTrip);
