/*
 * Times posting one event to ten listeners, and a spawn followed by a recycle through the object
 * pool. Each benchmark builds its own headless engine and steps it once before it touches the bus
 * or the pool.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "BenchSupport.h"
#include "engine/loop/Engine.h"
#include "game/core/EventDispatcher.h"
#include "game/core/ObjectPool.h"

namespace {
struct Counter {
    int hits = 0;
    void OnMove(int direction) { hits += direction; }
};

void PostToTenListeners(benchmark::State& state) {
    Engine engine(BenchEngineOptions());
    engine.Step();
    EventDispatcher* bus = EventDispatcher::Instance();
    // The callbacks are bound to the addresses of these elements, so the vector has its full size
    // before registration and must not grow afterwards.
    std::vector<Counter> listeners(10);
    for (auto& l : listeners)
        bus->RegisterListener<EventID::OnClickButtonMove>(
            EventCallback<EventID::OnClickButtonMove>(&l, &Counter::OnMove));
    for (auto _ : state)
        bus->PostEvent<EventID::OnClickButtonMove>(1);
    benchmark::DoNotOptimize(listeners.data());
}

void SpawnAndRecycle(benchmark::State& state) {
    Engine engine(BenchEngineOptions());
    engine.Step();
    Prefab puff("Smoke", [](GameObject& root) { GameObject::Create("Sprite", &root); });
    ObjectPool::CreatePool(puff, 10);
    Transform& parent = GameObject::Create("Battle")->transform();
    // Each object goes back before the next is taken, so these passes never have more than one
    // out.
    for (auto _ : state) {
        GameObject* obj = ObjectPool::Spawn(puff, &parent, Vector3{1, 2, 0});
        ObjectPool::Recycle(obj);
    }
}
} // namespace

BENCHMARK(PostToTenListeners)->Name("posting one event to 10 listeners");
BENCHMARK(SpawnAndRecycle)->Name("spawn and recycle through the pool");
