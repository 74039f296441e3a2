// The coin burst: particles fly to the target and end there, in the world and on the canvas.
#include <cmath>

#include "engine/world/ParticleSystem.h"
#include "game/ui/widgets/ParticleLockAt.h"
#include "game/ui/widgets/UIParticleGraphic.h"
#include "widget_fixture.h"

namespace {

// Fires a burst of ten particles at a target and steps the engine until the emitter stops, once
// with a world system and once with a canvas system. `MakeBurst` configures the emitter, each test
// supplies the target, and `ExpectArrivals` emits and checks the result. `ui_` has to be set
// before `MakeBurst`, because it picks speed and kill distance in pixels or in world units.
class BurstTest : public WidgetFixture {
  protected:
    template <class System> ParticleLockAt* MakeBurst(GameObject* obj, float lifetime) {
        auto* ps = obj->AddComponent<System>();
        ps->main.loop = false;
        ps->main.duration = 1; // a rate of `count` per second gives `count` particles
        ps->main.playOnAwake = false;
        ps->main.startLifetime = ParticleRange(lifetime);
        ps->main.startSpeed = ParticleRange(ui_ ? 400.0f : 4.0f);
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps->emission.rateOverTime = ParticleRange(0);
        auto* lock = obj->AddComponent<ParticleLockAt>();
        lock->lockAtTime = 0.8f;
        lock->distanceToKill = ui_ ? 10.0f : 0.1f;
        return lock;
    }
    // Runs the burst to its end; every particle must end near `goal` (in the emitter's world frame).
    void ExpectArrivals(ParticleLockAt* lock, Vector3 goal, float lifetime, float near) {
        int done = 0;
        // The callback holds a reference to the local `done`, so the burst has to finish inside
        // this method.
        lock->OnEmitDone = [&done](int) { ++done; };
        lock->Emit(10);
        EXPECT_EQ(lock->emittedCount(), 10);
        auto* ps = lock->particle.get();
        float closest = 1e9f;
        // The 600-step cap keeps a system that never stops from hanging the test; the `isStopped`
        // check below then fails instead.
        for (int i = 0; i < 600 && !ps->isStopped(); ++i) {
            engine().Step();
            for (const Particle& p : ps->particles()) {
                float d = std::hypot(p.position.x - goal.x, p.position.y - goal.y);
                // Particles with more life left are still in flight, so distance is sampled in the
                // last 0.15 seconds; z is ignored.
                if (p.remainingLifetime < 0.15f) closest = std::min(closest, d);
            }
        }
        EXPECT_TRUE(ps->isStopped());
        EXPECT_EQ(done, 10) << "each particle reports its end";
        EXPECT_LT(closest, near) << "particles are on the target when they end";
        EXPECT_EQ(lock->emittedCount(), 0) << "back to 0 once the emitter stopped";
        EXPECT_FLOAT_EQ(lock->StartLifetime(), lifetime);
    }
    bool ui_ = false;
};

TEST_F(BurstTest, WorldParticlesEndOnTheTarget) {
    GameObject* target = GameObject::Create("Counter");
    target->transform().position({5, 3, 0});
    GameObject* obj = GameObject::Create("Burst");
    ParticleLockAt* lock = MakeBurst<ParticleSystem>(obj, 1.2f);
    // If the burst starts at the origin, the target is about 5.8 units away, while 4 units per
    // second for 1.2 seconds covers 4.8. Start speed alone would fall short.
    lock->target = &target->transform();
    ExpectArrivals(lock, {5, 3, 0}, 1.2f, 0.2f);
}

TEST_F(BurstTest, CanvasParticlesFlyToTheTargetsRectangle) {
    ui_ = true;
    GameObject* target = GameObject::CreateUI("CoinIcon", canvas_);
    target->rectTransform()->Place({0, 1}, {88, 88}, {40, -40}); // top-left corner of the screen
    GameObject* from = GameObject::CreateUI("Button", canvas_);
    from->rectTransform()->Place({0.5f, 0.5f}, {200, 100}, {0, -300});
    GameObject* obj = GameObject::CreateUI("Burst", canvas_);
    obj->rectTransform()->Place({0.5f, 0.5f}, {10, 10});
    obj->AddComponent<UIParticleGraphic>();
    ParticleLockAt* lock = MakeBurst<UIParticleSystem>(obj, 1.0f);
    // Emits nothing but hands over both transforms; the later `Emit(10)` passes none and relies on
    // them.
    lock->Emit(0, &from->transform(), &target->transform());
    engine().Step();
    // The emitter moved onto the button; the target's pivot is 40, -40 from the top-left corner.
    Rect canvasRect = canvas_->rectTransform()->CanvasRect();
    Rect own = obj->rectTransform()->CanvasRect();
    // Half of the 10-unit size turns the rectangle's corner into its centre.
    EXPECT_NEAR(own.x + 5, canvasRect.width / 2, 1e-3);
    EXPECT_NEAR(own.y + 5, canvasRect.height / 2 - 300, 1e-3);
    Vector3 world = obj->transform().position();
    // Adds the canvas offset from button to icon to the emitter's position. On a 540 by 960 canvas
    // that is 40 - 270 = -230 across and 920 - 180 = 740 up.
    Vector3 goal{world.x + (40 - canvasRect.width / 2),
                 world.y + (canvasRect.height - 40 - (canvasRect.height / 2 - 300)), 0};
    ExpectArrivals(lock, goal, 1.0f, 12);
}

} // namespace
