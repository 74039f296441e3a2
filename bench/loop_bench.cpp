/*
 * Times one engine step with nothing added, with 1000 waiting routines and with 1000 running
 * tweens. The load is added after a first untimed step, so the gap to the empty frame is what the
 * load costs.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSupport.h"
#include "engine/loop/Engine.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace {
class Looper : public Component {
  public:
    // Never finishes, so the number of routines resumed stays at 1000 for the whole run.
    Routine Loop() {
        for (;;)
            co_await Wait::NextFrame();
    }
};
} // namespace

static void BM_EmptyFrame(benchmark::State& state) {
    Engine engine(BenchEngineOptions());
    engine.Step();
    for (auto _ : state)
        engine.Step();
}
BENCHMARK(BM_EmptyFrame);

static void BM_Resume1000RoutinesPerFrame(benchmark::State& state) {
    Engine engine(BenchEngineOptions());
    engine.Step();
    auto* host = GameObject::Create("host")->AddComponent<Looper>();
    for (int i = 0; i < 1000; ++i)
        host->StartRoutine(host->Loop());
    for (auto _ : state)
        engine.Step();
}
BENCHMARK(BM_Resume1000RoutinesPerFrame);

static void BM_Advance1000TweensPerFrame(benchmark::State& state) {
    Engine engine(BenchEngineOptions());
    engine.Step();
    // Sized once, because the tween lambdas hold references to the elements and growth would leave
    // them dangling.
    std::vector<float> values(1000);
    // The huge duration keeps the tweens from completing during the run, which would empty the
    // load.
    for (auto& v : values)
        Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1e6f)->SetEase(Ease::InOutSine);
    for (auto _ : state)
        engine.Step();
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Advance1000TweensPerFrame);
