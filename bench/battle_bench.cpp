// One minute of a busy battle: 60 falling objects with their sparks, the character walking to
// and fro, smoke where they land. Simulated headless, then the same drawn offscreen at 540 × 960.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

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

constexpr int kFalling = 60;
constexpr int kFramesPerMinute = 60 * 60;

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
    Ref<GamePlayManager> gameplay;

  protected:
    void Update() override {
        if (!gameplay) return;
        const auto& prefabs = BattlePrefabs::Get();
        int falling = ObjectPool::CountSpawned(prefabs.heart);
        for (const PrefabPtr& m : prefabs.meteors)
            falling += ObjectPool::CountSpawned(m);
        for (; falling < kFalling; ++falling) {
            const bool heart = Random::Range(0, 20) == 0;
            const PrefabPtr& pick = heart ? prefabs.heart : prefabs.meteors[Random::Range(0, 3)];
            GameObject* obj = ObjectPool::Spawn(pick, gameplay->meteSpawn.get());
            const float scale = heart ? 0.7f : 0.5f;
            obj->transform().localScale({scale, scale, scale});
            obj->transform().position(
                {Random::Range(-gameplay->rangeDrop, gameplay->rangeDrop), Random::Range(1.5f, 9.0f), 0});
        }
        if (PlayerController* pc = gameplay->_playerClone.get()) {
            pc->_heart = pc->maxHeart;
            const int direction = (Time::frameCount() / 90) % 2 == 0 ? 1 : 2;
            EventDispatcher::Instance()->PostEvent<EventID::OnClickButtonMove>(direction);
        }
    }
};

void RunBattleMinute(benchmark::State& state, bool render) {
    RegisterBattleContent();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>(BattleOptions());
        InstallPhysics(*engine);
        if (render) InstallRendering(*engine);
        engine->Boot();
        engine->StepUntil([] { return GameObject::Find("GamePlayManager") != nullptr; }, 60);
        auto* busy = GameObject::Create("BusySky")->AddComponent<BusySky>();
        busy->gameplay = GameObject::Find("GamePlayManager")->GetComponent<GamePlayManager>();
        engine->StepSeconds(2); // the character is on stage
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        engine->StepFrames(kFramesPerMinute);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.counters["ms_per_frame"] = ms / kFramesPerMinute;

        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

} // namespace

static void BM_BattleMinuteSimulated(benchmark::State& state) {
    RunBattleMinute(state, false);
}
BENCHMARK(BM_BattleMinuteSimulated)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_BattleMinuteRendered(benchmark::State& state) {
    RunBattleMinute(state, true);
}
BENCHMARK(BM_BattleMinuteRendered)->Unit(benchmark::kMillisecond)->Iterations(1);
