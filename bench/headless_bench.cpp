// Headless speed: ten game minutes of the built-in player, as `--headless --fast --autoplay
// --duration 600` runs them, against the wall clock. The target is 2,000 times real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "BenchSupport.h"
#include "content/Content.h"
#include "engine/loop/Engine.h"
#include "game/core/GameOptions.h"
#include "game/data/DataServices.h"
#include "game/ui/manager/UIManager.h"
#include "services/CloudSetup.h"
#include "services/RemoteConfig.h"

namespace {
constexpr double kGameSeconds = 600;
constexpr double kTargetTimesRealTime = 2000;

EngineOptions HeadlessOptions(const std::filesystem::path& dir) {
    EngineOptions o = GameBenchOptions(dir);
    o.renderOnlyWhenNeeded = true; // as the game itself sets for a headless fast run
    o.duration = kGameSeconds;
    return o;
}
} // namespace

static void BM_HeadlessAutoplayTenMinutes(benchmark::State& state) {
    RegisterContent();
    // As the game's main sets it up: the save's build stamps and this build's cloud services.
    DataServices::bundleVersion = [] { return UIManager::BundleVersion(); };
    const auto dir = std::filesystem::temp_directory_path() / "starfall-bench-headless";
    GameOptions game;
    game.autoplay = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        {
            Engine engine(HeadlessOptions(dir));
            CloudServices::InstallDefaults(dir.string(), {ReadRemoteConfigAddress()});
            AttachRuntimeSystems(engine, game);
            engine.Run();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["times_real_time"] = kGameSeconds / wall;
        state.counters["target_times_real_time"] = kTargetTimesRealTime;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessAutoplayTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
