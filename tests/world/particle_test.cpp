/*
 * Runs particle systems through simulated time and checks emission, bursts, stopping, activation,
 * coordinate spaces, motion and seeding. A test takes a quiet emitter from Make, changes the
 * settings it is about, starts it with Play or Emit, advances the engine and then reads the
 * particles, the bounds or the state flags. Emit adds its particles within the call, while rates
 * and bursts need time to pass after Play. Counts that come from a rate are checked as a range,
 * since particles appear in whole numbers at frame steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/world/ParticleSystem.h"
#include "world/world_fixture.h"

namespace {
class ParticleTest : public WorldTest {
  protected:
    // A still emitter: no speed, long-lived particles, nothing until the test says so.
    ParticleSystem* Make(bool playOnAwake = false) {
        GameObject* go = GameObject::Create("fx");
        go->SetActive(false); // set up before it wakes, as a prefab is
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = playOnAwake;
        ps->main.startSpeed = 0;
        ps->main.startLifetime = 100;
        ps->main.startSize = 0.2f;
        // With no rate, the particles in a test are the ones it asked for through Emit, bursts or
        // a rate of its own.
        ps->emission.rateOverTime = 0;
        ps->shape.enabled = false; // from the object's origin
        // Activation is when playOnAwake takes effect, so the settings above have to be in place
        // first.
        go->SetActive(true);
        return ps;
    }
};
} // namespace

TEST_F(ParticleTest, EmitsAtTheRateAndDiesAtItsLifetime) {
    struct Case {
        const char* name;
        float rate, lifetime, seconds;
        int low, high;
    };
    // The steady state case gives 10 per second * 0.5 seconds = 5 alive at a time, however long it
    // runs. In the other cases a lifetime of 100 keeps everything alive, so the count is rate
    // times seconds, such as 240 * 0.5 = 120.
    const Case cases[] = {
        {"rate over one second", 20, 100, 1, 19, 21},
        {"rate over two seconds", 20, 100, 2, 39, 41},
        {"steady state is rate times lifetime", 10, 0.5f, 3, 4, 6},
        {"fast rate", 240, 100, 0.5f, 118, 122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = Make();
        ps->emission.rateOverTime = c.rate;
        ps->main.startLifetime = c.lifetime;
        ps->Play();
        engine().StepSeconds(c.seconds);
        EXPECT_GE(ps->particleCount(), c.low);
        EXPECT_LE(ps->particleCount(), c.high);
        // The system goes before the next case, so that cases do not run side by side.
        Destroy(&ps->gameObject());
        engine().Step();
    }

    ParticleSystem* ps = Make();
    ps->main.startLifetime = 0.5f;
    // No Play here: emitted particles age and die on their own. The checks fall at 0.25, 0.45 and
    // 0.55 seconds, on both sides of the 0.5 second lifetime.
    ps->Emit(3);
    engine().StepSeconds(0.25);
    ASSERT_EQ(ps->particleCount(), 3);
    EXPECT_NEAR(ps->particles()[0].remainingLifetime, 0.25f, 0.02f);
    EXPECT_NEAR(ps->particles()[0].age01(), 0.5f, 0.04f);
    engine().StepSeconds(0.2);
    EXPECT_EQ(ps->particleCount(), 3);
    engine().StepSeconds(0.1);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, BurstsFireAtTheirTimeInEachCycle) {
    ParticleSystem* ps = Make();
    ps->main.duration = 1;
    // The entries are out of time order on purpose of the check: both fire at 0.5. With no rate
    // and long lives the counts are running totals: 2 by 0.2 seconds, 4 by 0.45, then 4 + 2 + 7 =
    // 13 by 0.55, and twice that one cycle later.
    ps->emission.bursts = {{0.5f, 7, 1, 0.01f, 1}, {0.1f, 2, 3, 0.2f, 1}}; // 2 at 0.1, 0.3, 0.5
    ps->Play();
    engine().StepSeconds(0.2);
    EXPECT_EQ(ps->particleCount(), 2);
    engine().StepSeconds(0.25);
    EXPECT_EQ(ps->particleCount(), 4);
    engine().StepSeconds(0.1);
    EXPECT_EQ(ps->particleCount(), 13);
    engine().StepSeconds(1.0); // the next cycle repeats them
    EXPECT_EQ(ps->particleCount(), 26);
}

TEST_F(ParticleTest, StoppingFiresTheStoppedEventOncePerStop) {
    ParticleSystem* ps = Make(true);
    int stops = 0;
    ps->stopped += Delegate<void(ParticleSystem&)>(this, [&stops](ParticleSystem&) { ++stops; });
    ps->main.loop = false;
    ps->main.duration = 0.3f;
    ps->main.startLifetime = 0.2f;
    ps->emission.rateOverTime = 30;
    ps->Play();

    // Emission lasts 0.3 seconds and the last particles live 0.2 more, so the system ends near
    // 0.5. The checks fall at 0.25 (emitting), 0.4 (particles left) and 0.7 (done). isPlaying
    // stays true until the last particle has died.
    engine().StepSeconds(0.25);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    engine().StepSeconds(0.15); // emission over, the last particles still alive
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    engine().StepSeconds(0.3);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_EQ(stops, 1);
    // More time after the end must not raise the event again.
    engine().StepSeconds(1);
    EXPECT_EQ(stops, 1);

    // Stop while emitting: no longer playing, stopped once the particles are gone.
    ps->Play();
    engine().StepSeconds(0.1);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    // The event waits for the particles: none is older than 0.1 seconds at the stop, and all are
    // gone within their 0.2 second lifetime.
    engine().StepSeconds(0.5);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(stops, 2);

    // Stop and clear: at once; stopping a stopped system does nothing.
    ps->Play();
    engine().StepSeconds(0.1);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    // Clearing leaves nothing to wait for, so the event has been raised by the time Stop returns,
    // without a step.
    EXPECT_EQ(stops, 3);
    ps->Stop();
    EXPECT_EQ(stops, 3);
}

TEST_F(ParticleTest, StopActionsDisableOrDestroyTheObject) {
    for (auto action : {ParticleSystemStopAction::Disable, ParticleSystemStopAction::Destroy}) {
        ParticleSystem* ps = Make();
        ps->main.stopAction = action;
        ps->main.startLifetime = 0.1f;
        // Taken before the step, because with Destroy the system is gone afterwards and ps must
        // not be used. The Ref turns false once its object is destroyed.
        Ref<GameObject> go = &ps->gameObject();
        // The stop action also applies to a system that was given particles by Emit and had no
        // Play call.
        ps->Emit(2);
        engine().StepSeconds(0.2);
        if (action == ParticleSystemStopAction::Disable) {
            ASSERT_TRUE(go);
            EXPECT_FALSE(go->activeSelf());
        } else {
            EXPECT_FALSE(go);
        }
    }
}

TEST_F(ParticleTest, DeactivationClearsSilentlyAndActivationReplays) {
    ParticleSystem* ps = Make(true);
    int stops = 0;
    ps->stopped += Delegate<void(ParticleSystem&)>(this, [&stops](ParticleSystem&) { ++stops; });
    ps->emission.rateOverTime = 50;
    ps->Play();
    engine().StepSeconds(0.2);
    ASSERT_GT(ps->particleCount(), 0);
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    // Deactivation ends in the stopped state without raising the event, unlike Stop with clearing.
    EXPECT_EQ(stops, 0);
    ps->gameObject().SetActive(true); // a pooled effect spawned again
    // The replay comes from playOnAwake, which Make(true) set.
    EXPECT_TRUE(ps->isPlaying());
    engine().StepSeconds(0.2);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Pause();
    int paused = ps->particleCount();
    engine().StepSeconds(0.2);
    EXPECT_TRUE(ps->isPaused());
    // A rate of 50 would have added about 10 particles in these 0.2 seconds, so an equal count
    // shows that emission is paused too.
    EXPECT_EQ(ps->particleCount(), paused);
}

TEST_F(ParticleTest, LiveParticlesCanBeReadAndRewritten) {
    MakeCamera(1);
    ParticleSystem* ps = Make();
    ps->main.startColor = Color(1, 0, 0);
    ps->main.startSize = 0.3f;
    ps->Emit(2);
    std::vector<Particle> live;
    ASSERT_EQ(ps->GetParticles(live), 2);
    // The vector holds copies, so edits reach the system through SetParticles. A remaining
    // lifetime of 0 makes the particle drop out by the end of the next frame.
    live[0].remainingLifetime = 0;
    live[1].position = {0.5f, 0.5f, 0};
    ps->SetParticles(live);
    PixelBuffer f = Frame();
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(ps->particles()[0].position, Vector3(0.5f, 0.5f, 0));
    // World (0.5, 0.5) is 50 pixels right of and above the centre. Rows count down from the top,
    // which gives (150, 50).
    EXPECT_GT(f.At(150, 50).r, 200); // the soft dot, at its new place
    EXPECT_LT(f.At(150, 50).g, 40);
    EXPECT_TRUE(IsDark(f.At(100, 100)));
}

TEST_F(ParticleTest, LocalParticlesFollowTheObjectWorldOnesStayBehind) {
    ParticleSystem* local = Make();
    ParticleSystem* world = Make();
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    local->Emit(1);
    world->Emit(1);
    // Both particles exist at the origin before the objects move, so the move alone separates the
    // two spaces.
    engine().Step();
    for (auto* ps : {local, world})
        ps->transform().localPosition({2, 1, 0});
    engine().Step();
    EXPECT_NEAR(local->bounds().center().x, 2, 1e-3);
    EXPECT_NEAR(local->bounds().center().y, 1, 1e-3);
    EXPECT_NEAR(world->bounds().center().x, 0, 1e-3);
    EXPECT_EQ(world->particles()[0].position, Vector3(0, 0, 0));
}

TEST_F(ParticleTest, WorldParticlesStartAtTheObjectTurnedWithItAndAreBoundedWhereTheyAre) {
    ParticleSystem* ps = Make();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = 2; // straight up before the object's turn
    ps->transform().localPosition({3, -1, 0});
    ps->transform().localEulerAngles({0, 0, 90});
    ps->Emit(3);
    // Read before any step, so these are the starting values, untouched by motion.
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(p.position.x, 3, 1e-5);
        EXPECT_NEAR(p.position.y, -1, 1e-5);
        EXPECT_NEAR(p.velocity.x, -2, 1e-5); // a quarter turn sends them left
        EXPECT_NEAR(p.velocity.y, 0, 1e-5);
    }
    EXPECT_NEAR(ps->bounds().center().x, 3, 1e-3);

    // Each frame's box is where the particles are by then, whether or not a frame was drawn.
    for (int frame = 1; frame <= 30; ++frame) {
        engine().Step();
        float x = ps->particles()[0].position.x;
        ASSERT_NEAR(ps->bounds().center().x, x, 1e-3) << "frame " << frame;
    }
    // At 2 units per second, getting from 3 to below 2.1 takes more than 0.45 seconds, which shows
    // that the particles really moved.
    EXPECT_LT(ps->particles()[0].position.x, 2.1f);

    // A second batch after the object moved starts from its new place; the box spans both.
    ps->transform().localPosition({-3, 2, 0});
    ps->Emit(1);
    // New particles go to the end of the list, so back() is the one just emitted.
    EXPECT_NEAR(ps->particles().back().position.x, -3, 1e-5);
    engine().Step();
    Rect both = ps->bounds();
    // The new particle sets the left edge and the first batch, now near x 2, sets the right one.
    EXPECT_LT(both.x, -3);
    EXPECT_GT(both.xMax(), 1.9f);

    ps->Clear();
    // Clear and deactivation empty the box at once, with no step in between.
    EXPECT_EQ(ps->bounds().width, 0);
    ps->Emit(1);
    engine().Step();
    EXPECT_GT(ps->bounds().width, 0);
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->bounds().width, 0);
}

TEST_F(ParticleTest, GravityAndOverLifetimeModulesShapeTheMotion) {
    ParticleSystem* ps = Make();
    ps->main.gravityModifier = 1;
    ps->main.startLifetime = 2;
    ps->Emit(1);
    engine().StepSeconds(1);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 0.05f);
    // Free fall covers half of 9.81 * 1 * 1 units in one second. The wider tolerance leaves room
    // for motion summed frame by frame.
    EXPECT_NEAR(ps->particles()[0].position.y, -9.81f / 2, 0.2f);

    ParticleCurve shrink = ParticleCurve::Linear(1, 0);
    EXPECT_FLOAT_EQ(shrink.Evaluate(0.25f), 0.75f);
    // Past the end of life the curve holds its last value instead of running on below zero.
    EXPECT_FLOAT_EQ(shrink.Evaluate(2), 0);
    ParticleGradient fade = ParticleGradient::Linear(Color(1, 1, 1, 1), Color(1, 0, 0, 0));
    EXPECT_EQ(fade.Evaluate(0.5f), Color(1, 0.5f, 0.5f, 0.5f));
    // A curve that nobody set gives 1, which leaves the value it multiplies as it was.
    EXPECT_EQ(ParticleCurve{}.Evaluate(0.3f), 1);
}

TEST_F(ParticleTest, EffectsLeaveTheGamesRandomSequenceAlone) {
    auto run = [this](bool withEffects) {
        Random::InitState(7);
        if (withEffects) {
            ParticleSystem* ps = Make();
            ps->main.startSize = ParticleRange(0.1f, 0.5f);
            ps->main.startSpeed = ParticleRange(1, 3);
            ps->Emit(50);
        }
        // The first draw after seeding. If the 50 particles had taken their sizes and speeds from
        // the game's generator, this value would differ.
        return Random::value();
    };
    float plain = run(false);
    EXPECT_EQ(run(true), plain);

    // A fixed seed repeats the same particles.
    std::vector<float> sizes[2];
    for (auto& out : sizes) {
        ParticleSystem* ps = Make();
        // Set before Emit, which is when the sizes are drawn. Two separate systems with the same
        // seed must give equal floats, not just close ones.
        ps->main.randomSeed = 42;
        ps->main.startSize = ParticleRange(0.1f, 0.5f);
        ps->Emit(5);
        for (const Particle& p : ps->particles())
            out.push_back(p.startSize);
    }
    EXPECT_EQ(sizes[0], sizes[1]);
}
