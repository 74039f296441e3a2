// One minute of a busy battle: 60 falling objects with their sparks, the character walking to
// and fro, smoke where they land. Simulated headless, then the same drawn offscreen at 540 × 960
// (with the peak memory of that run), and ten seconds simulated with 480 falling objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/battle/BattleContent.h"
#include "content/battle/BattlePrefabs.h"
#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/world/RenderSystem.h"
#include "game/core/EventDispatcher.h"
#include "game/core/ObjectPool.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/PlayerController.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

// Peak resident memory from here on: the kernel resets VmHWM to the current size.
void ResetPeakMemory() {
    // The temporary stream is closed at the end of the statement, which pushes the write out
    // before anything is measured.
    std::ofstream("/proc/self/clear_refs") << "5";
}
// Finds the VmHWM line, drops its six-character label and lets stod skip the padding and stop at
// the unit, so 204800 kB comes back as 200. Without the file or the line the result is 0.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024; // kB
    return 0;
}

// Like BenchEngineOptions, but with a scratch folder of its own and the battle scene loaded beside
// the root.
EngineOptions BattleOptions() {
    EngineOptions o;
    o.fast = true;
    o.headless = true;
    o.writeLogFile = false;
    o.dataDir = (std::filesystem::temp_directory_path() / "starfall-bench-battle").string();
    o.rootScene = "BenchRoot";
    o.extraScene = "battle";
    o.logLevel = LogLevel::Error;
    return o;
}

// Keeps the sky full and the character alive and moving.
class BusySky : public Component {
  public:
    // Set by RunBattle once the component exists; Update does nothing while it is empty.
    Ref<GamePlayManager> gameplay;
    int wanted = 60;

  protected:
    void Update() override {
        if (!gameplay) return;
        const auto& prefabs = BattlePrefabs::Get();
        // Counts what the pool has out on each frame instead of keeping a tally, so objects that
        // went back to the pool since the last frame are replaced. With 57 out and 60 wanted,
        // three are spawned.
        int falling = ObjectPool::CountSpawned(prefabs.heart);
        for (const PrefabPtr& m : prefabs.meteors)
            falling += ObjectPool::CountSpawned(m);
        for (; falling < wanted; ++falling) {
            const bool heart = Random::Range(0, 20) == 0;
            // The index draw needs at least three meteor prefabs.
            const PrefabPtr& pick = heart ? prefabs.heart : prefabs.meteors[Random::Range(0, 3)];
            GameObject* obj = ObjectPool::Spawn(pick, gameplay->meteSpawn.get());
            const float scale = heart ? 0.7f : 0.5f;
            obj->transform().localScale({scale, scale, scale});
            // Starting heights are spread out, so the objects do not all come down together.
            obj->transform().position(
                {Random::Range(-gameplay->rangeDrop, gameplay->rangeDrop), Random::Range(1.5f, 9.0f), 0});
        }
        // The heart count is refilled on each frame so that hits do not add up and end the run
        // early. There may be no player yet, hence the null check.
        if (PlayerController* pc = gameplay->_playerClone.get()) {
            pc->_heart = pc->maxHeart;
            // The direction holds for 90 frames and then flips: frames 0 to 89 send 1, frames 90
            // to 179 send 2.
            const int direction = (Time::frameCount() / 90) % 2 == 0 ? 1 : 2;
            EventDispatcher::Instance()->PostEvent<EventID::OnClickButtonMove>(direction);
        }
    }
};

// Shared body of the three battle benchmarks. Each iteration builds a fresh engine, warms it up
// and tears it down with the timer paused, so only StepFrames is measured.
void RunBattle(benchmark::State& state, bool render, int falling, int frames) {
    RegisterBattleContent();
    for (auto _ : state) {
        state.PauseTiming();
        // Comes before the engine is built, so the reported peak takes in loading and boot as well
        // as the timed frames.
        if (render) ResetPeakMemory();
        auto engine = std::make_unique<Engine>(BattleOptions());
        // The systems are installed before Boot. Rendering is left out of the simulated runs, so
        // their figures hold no drawing cost.
        InstallPhysics(*engine);
        if (render) InstallRendering(*engine);
        engine->Boot();
        // BusySky takes its reference from this object, so the engine is stepped until it can be
        // found.
        engine->StepUntil([] { return GameObject::Find("GamePlayManager") != nullptr; }, 60);
        auto* busy = GameObject::Create("BusySky")->AddComponent<BusySky>();
        busy->gameplay = GameObject::Find("GamePlayManager")->GetComponent<GamePlayManager>();
        busy->wanted = falling;
        engine->StepSeconds(2); // the character is on stage
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        engine->StepFrames(frames);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // A separate clock gives the cost of one frame: 3600 frames in 7200 ms would read 2.
        state.counters["ms_per_frame"] = ms / frames;
        if (render) state.counters["peak_mb"] = PeakMegabytes();

        state.PauseTiming();
        // Destroyed by hand while the timer is paused; left to the end of the scope, the teardown
        // would be timed.
        engine.reset();
        state.ResumeTiming();
    }
}

} // namespace

static void BM_BattleMinuteSimulated(benchmark::State& state) {
    RunBattle(state, false, 60, kFramesPerMinute);
}
// One iteration is already a full minute of frames, so the library is kept from choosing a larger
// count.
BENCHMARK(BM_BattleMinuteSimulated)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_BattleMinuteRendered(benchmark::State& state) {
    RunBattle(state, true, 60, kFramesPerMinute);
}
BENCHMARK(BM_BattleMinuteRendered)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

static void BM_BattleSimulated480(benchmark::State& state) {
    RunBattle(state, false, 480, 10 * 60);
}
BENCHMARK(BM_BattleSimulated480)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
