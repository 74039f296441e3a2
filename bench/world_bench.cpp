/*
 * Times whole engine steps over a world of sprites and particles. Each run creates an engine,
 * installs rendering, fills the world and lets a few frames pass before the timed loop. BuildWorld
 * is handed no engine and works on the current one, so it must come after those first steps. The
 * three argument pairs draw both kinds together and each alone, so their costs can be told apart.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSupport.h"
#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem.h"
#include "engine/world/RenderSystem.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TiledRenderer.h"

namespace {
EngineOptions WorldBenchOptions() {
    EngineOptions o = BenchEngineOptions();
    o.width = 540, o.height = 960;
    return o;
}

// A battle-like world: a starfield backdrop, meteorites and hearts (a tenth of them turning),
// and a particle system holding 300 live particles.
void BuildWorld(int sprites, int particles) {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->gameObject().tag("MainCamera");
    cam->orthographicSize = 4.8f;
    auto* sky = GameObject::Create("sky")->AddComponent<TiledRenderer>("art/battle/starfield_tile");
    // At 540 x 960, a view 9.6 units high is 5.4 wide, so the backdrop fills it.
    sky->size = {5.4f, 9.6f};
    sky->sortingLayerName = "Background";
    const char* art[] = {"art/battle/meteor_rocky", "art/battle/meteor_icy", "art/battle/meteor_fiery",
                         "art/battle/heart_pickup"};
    // Positions come from the index, not from random numbers, so each run draws the same picture.
    // Sprite 20 lands at x = 2.4 - 2.5 = -0.1 and y = 1.4 - 4.6 = -3.2.
    for (int i = 0; i < sprites; ++i) {
        GameObject* go = GameObject::Create("sprite");
        go->transform().localPosition(
            {float(i * 37 % 500) / 100 - 2.5f, float(i * 53 % 920) / 100 - 4.6f, 0});
        if (i % 10 == 0) go->transform().localEulerAngles({0, 0, float(i * 7 % 360)});
        auto* s = go->AddComponent<SpriteRenderer>(art[i % 4]);
        s->size = {0.6f, 0.6f};
        // Three orders against four images, so every order mixes all the images.
        s->sortingOrder = i % 3;
    }
    if (particles > 0) {
        GameObject* go = GameObject::Create("sparks");
        // Inactive until its fields are set; Emit follows once it is active.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        // In seconds this is over 11 days, so no particle dies during a run and the load stays
        // constant.
        ps->main.startLifetime = 1e6f;
        ps->main.startSpeed = ParticleRange(0.01f, 0.05f);
        ps->main.startSize = ParticleRange(0.08f, 0.3f);
        ps->main.startColor = ParticleColorRange(Color(1, 0.8f, 0.3f, 1), Color(1, 0.4f, 0.2f, 0.8f));
        ps->main.maxParticles = particles;
        ps->shape.shapeType = ParticleSystemShapeType::Box;
        ps->shape.boxSize = {5, 9};
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.size = ParticleCurve::Linear(1, 0.5f);
        ps->sortingLayerName = "Effects";
        go->SetActive(true);
        ps->Emit(particles);
    }
}

void BM_WorldFrame540x960(benchmark::State& state) {
    Engine engine(WorldBenchOptions());
    InstallRendering(engine);
    engine.Step();
    BuildWorld(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine.StepFrames(3); // rasters settle at their drawn sizes
    for (auto _ : state)
        engine.Step();
    state.counters["drawn"] = RenderSystem::Current()->worldDrawCount();
}
// Values follow the order of the names: range(0) is sprites, range(1) particles.
BENCHMARK(BM_WorldFrame540x960)
    ->ArgNames({"sprites", "particles"})
    ->Args({200, 300})
    ->Args({200, 0})
    ->Args({0, 300})
    ->Unit(benchmark::kMillisecond);
} // namespace
