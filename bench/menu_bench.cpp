// The idle main menu drawn in software offscreen at 540 × 960: the real game booted headless
// without the autoplay player, the room shown and its intro tweens done, then frames timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "content/Content.h"
#include "engine/loop/Engine.h"
#include "engine/time/Time.h"
#include "game/core/GameOptions.h"
#include "game/core/GameStateManager.h"

namespace {
constexpr int kFrames = 600;

EngineOptions MenuOptions(const std::filesystem::path& dir) {
    EngineOptions o = GameBenchOptions(dir);
    o.width = 540;
    o.height = 960;
    return o;
}
} // namespace

static void BM_MenuFrameSoftware(benchmark::State& state) {
    RegisterContent();
    const auto dir = std::filesystem::temp_directory_path() / "starfall-bench-menu";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto engine = std::make_unique<Engine>(MenuOptions(dir));
        AttachRuntimeSystems(*engine);
        engine->Boot();
        engine->StepUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 60 * 30);
        engine->StepSeconds(4); // the room's intro tweens are done
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        engine->StepFrames(kFrames);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.counters["ms_per_frame"] = ms / kFrames;

        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
