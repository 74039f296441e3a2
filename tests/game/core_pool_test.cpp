/*
 * Checks the object pool: how copies are made from a Prefab, handed out by Spawn, taken back by
 * Recycle and counted. CreatePool decides whether a prefab is tracked at all; without it, Spawn
 * makes plain copies and Recycle destroys them. A recycled copy is switched off and parked under
 * the pool's own object until a later Spawn places it and switches it on again. The last tests
 * cover the two components that send a copy back by themselves, after a delay or once an effect
 * has ended. Destruction finishes with the frame, so tests step the engine before they look for
 * its results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/time/Time.h"
#include "game/core/AutoRecycle.h"
#include "game/core/ObjectPool.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/ParticleSystemAutoRecycle.h"
#include "support/engine_fixture.h"

namespace {
// Counts its lifecycle calls, to tell "made and activated" from "sitting in the pool".
class Puff : public Component {
  public:
    int awakes = 0, enables = 0;
    Vector3 positionWhenEnabled;
    bool spawnedWhenEnabled = false;
    void Awake() override { ++awakes; }
    void OnEnable() override {
        ++enables;
        // Noted at the moment of activation, which lets the tests prove that placing and tracking
        // happen before OnEnable and not after it.
        positionWhenEnabled = transform().localPosition();
        spawnedWhenEnabled = ObjectPool::IsSpawned(&gameObject());
    }
};

// The prefabs are members, so each test gets its own, and a test has to create the pools it wants
// to track.
class PoolTest : public EngineFixture {
  protected:
    PoolTest() { engine().Step(); }
    Prefab smoke{"Smoke", [](GameObject& root) { root.AddComponent<Puff>(); }};
    Prefab heart{"Heart", [](GameObject& root) { root.AddComponent<Puff>(); }};
};

// Spawning works without a pool, but the copies are neither tracked nor counted.
TEST_F(PoolTest, WithoutAPoolEverySpawnIsNewAndRecycleDestroys) {
    GameObject* a = ObjectPool::Spawn(smoke);
    GameObject* b = ObjectPool::Spawn(smoke);
    EXPECT_NE(a, b);
    EXPECT_FALSE(ObjectPool::IsSpawned(a));
    EXPECT_EQ(ObjectPool::CountSpawned(smoke), 0);
    // The Ref turns false once the object is destroyed; the raw pointer could not tell.
    Ref<GameObject> ra(a);
    ObjectPool::Recycle(a);
    engine().Step();
    EXPECT_FALSE(ra);
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 0);
}

// Follows one copy through a full round: made, recycled, handed out again.
TEST_F(PoolTest, EmptyPoolReusesTheRecycledCopy) {
    using namespace ObjectPoolExtensions;
    CreatePool(smoke);
    GameObject* first = Spawn(smoke);
    EXPECT_TRUE(ObjectPool::IsSpawned(first));
    EXPECT_TRUE(first->GetComponent<Puff>()->spawnedWhenEnabled);
    EXPECT_EQ(CountSpawned(smoke), 1);
    Recycle(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &ObjectPool::instance().transform());
    EXPECT_EQ(CountPooled(smoke), 1);
    EXPECT_EQ(CountSpawned(smoke), 0);
    engine().Step();
    GameObject* second = Spawn(smoke);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->GetComponent<Puff>()->awakes, 1);
    // The same object was switched on twice but woke once, so a pooled component has to reset its
    // state in OnEnable and not in Awake.
    EXPECT_EQ(second->GetComponent<Puff>()->enables, 2);
}

TEST_F(PoolTest, PrewarmedPoolKeepsThePrefabFlagAndMakesInactiveCopies) {
    // Two prefabs are needed because a second CreatePool for the same one does nothing; the active
    // and the inactive case each take their own.
    Prefab coins[] = {{"GoldCoin", [](GameObject& root) { root.AddComponent<Puff>(); }},
                      {"SilverCoin", [](GameObject& root) { root.AddComponent<Puff>(); }}};
    for (bool prefabActive : {true, false}) {
        Prefab& p = coins[prefabActive ? 0 : 1];
        p.SetActive(prefabActive);
        ObjectPool::CreatePool(p, 10);
        // Making inactive copies must not leave the prefab's own flag changed.
        EXPECT_EQ(p.activeSelf(), prefabActive);
        auto pooled = ObjectPool::GetPooled(p);
        ASSERT_EQ(pooled.size(), 10u);
        for (GameObject* copy : pooled) {
            EXPECT_FALSE(copy->activeSelf());
            EXPECT_EQ(copy->transform().parent(), &ObjectPool::instance().transform());
            // The copies were created inactive, so Awake waits for their first spawn.
            EXPECT_EQ(copy->GetComponent<Puff>()->awakes, 0);
        }
        ObjectPool::CreatePool(p, 20); // already pooled: nothing
        EXPECT_EQ(ObjectPool::CountPooled(p), 10);
    }
    EXPECT_EQ(ObjectPool::CountAllPooled(), 20);
}

TEST_F(PoolTest, SpawnPlacesExactlyWithUnitScale) {
    ObjectPool::CreatePool(smoke, 1);
    GameObject* parentObj = GameObject::Create("Parent");
    parentObj->transform().localPosition({100, 50, 0});
    parentObj->transform().localScale({2, 2, 2});

    GameObject* copy = ObjectPool::Spawn(smoke);
    // Scale and rotation are spoiled on purpose before recycling, to show that the next spawn
    // resets them to one and zero.
    copy->transform().localScale({3, 3, 3});
    copy->transform().localEulerAngles({0, 0, 45});
    ObjectPool::Recycle(copy);

    GameObject* again = ObjectPool::Spawn(smoke, &parentObj->transform(), Vector3{1.5f, -2, 0});
    ASSERT_EQ(again, copy);
    EXPECT_EQ(again->transform().parent(), &parentObj->transform());
    // The position is local to the parent: the parent's offset and its scale of 2 do not enter
    // into it.
    EXPECT_EQ(again->transform().localPosition(), (Vector3{1.5f, -2, 0}));
    EXPECT_EQ(again->transform().localScale(), Vector3::one());
    EXPECT_EQ(again->transform().localEulerAngles(), Vector3::zero());
    EXPECT_TRUE(again->activeInHierarchy());
    // Placed before it woke up: OnEnable already sees the final position.
    EXPECT_EQ(again->GetComponent<Puff>()->positionWhenEnabled, (Vector3{1.5f, -2, 0}));

    GameObject* fresh =
        ObjectPool::Spawn(smoke, Vector3{7, 8, 0}, Vector3{0, 0, 90}); // pool empty: a new copy
    EXPECT_NE(fresh, copy);
    EXPECT_EQ(fresh->GetComponent<Puff>()->positionWhenEnabled, (Vector3{7, 8, 0}));
    EXPECT_FLOAT_EQ(fresh->transform().localEulerAngles().z, 90);
    EXPECT_TRUE(ObjectPool::IsSpawned(fresh));
}

// The pool holds pointers to copies that other code may destroy, so it has to pass over them when
// spawning, counting and recycling.
TEST_F(PoolTest, CopiesDestroyedElsewhereAreSkipped) {
    ObjectPool::CreatePool(smoke, 3);
    auto pooled = ObjectPool::GetPooled(smoke);
    Destroy(pooled[0]);
    engine().Step();
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 2);
    EXPECT_EQ(ObjectPool::Spawn(smoke), pooled[1]);

    // Destroyed this frame counts as gone too.
    Destroy(pooled[2]);
    // pooled[0] is gone, pooled[1] is in use and pooled[2] is marked for destruction, so a new
    // copy must be made.
    GameObject* next = ObjectPool::Spawn(smoke);
    EXPECT_NE(next, pooled[2]);
    EXPECT_TRUE(ObjectPool::IsSpawned(next));

    // A live copy destroyed by other code no longer counts as spawned.
    Destroy(next);
    engine().Step();
    // Two copies had been spawned, pooled[1] and next; with next destroyed, one is left.
    EXPECT_EQ(ObjectPool::CountSpawned(smoke), 1);
    ObjectPool::RecycleAll(); // must skip it
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 1);
}

TEST_F(PoolTest, RecycleAllByPrefabAndEverything) {
    ObjectPool::CreatePool(smoke, 0);
    ObjectPool::CreatePool(heart, 0);
    for (int i = 0; i < 3; ++i)
        ObjectPool::Spawn(smoke);
    for (int i = 0; i < 2; ++i)
        ObjectPool::Spawn(heart);
    std::vector<GameObject*> spawned;
    ObjectPool::GetSpawned(smoke, spawned);
    // The last argument makes the call append to the list, giving 3 + 2 = 5; without it the list
    // is emptied first, as the end of the test shows.
    ObjectPool::GetSpawned(heart, spawned, true);
    EXPECT_EQ(spawned.size(), 5u);

    ObjectPool::RecycleAll(smoke);
    EXPECT_EQ(ObjectPool::CountSpawned(smoke), 0);
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 3);
    // Recycling by prefab leaves copies of other prefabs alone.
    EXPECT_EQ(ObjectPool::CountSpawned(heart), 2);
    ObjectPool::RecycleAll();
    EXPECT_EQ(ObjectPool::CountAllPooled(), 5);
    EXPECT_TRUE(ObjectPool::GetSpawned(heart, spawned).empty());
}

// Counts are kept by prefab beside the list of spawned copies: they must agree with it through
// recycles from the middle, copies destroyed elsewhere and the purge past 64 entries.
TEST_F(PoolTest, CountsFollowSpawnsRecyclesAndDestruction) {
    ObjectPool::CreatePool(smoke, 0);
    ObjectPool::CreatePool(heart, 0);
    std::vector<Ref<GameObject>> copies;
    // Compares three views after each stage: the count per prefab, the length of the spawned list,
    // and the copies this test still holds that report themselves as spawned.
    auto expectAgree = [&](const char* when) {
        SCOPED_TRACE(when);
        for (Prefab* prefab : {&smoke, &heart}) {
            auto spawned = ObjectPool::GetSpawned(*prefab);
            EXPECT_EQ(ObjectPool::CountSpawned(*prefab), static_cast<int>(spawned.size()));
            // GetSpawned returns the copies in order of instance id, so callers get a stable order
            // even after removals from the middle.
            EXPECT_TRUE(std::is_sorted(spawned.begin(), spawned.end(), [](GameObject* a, GameObject* b) {
                return a->GetInstanceID() < b->GetInstanceID();
            }));
        }
        std::set<GameObject*> live; // a reused copy appears twice in `copies`
        for (auto& c : copies)
            if (c && ObjectPool::IsSpawned(c.get())) live.insert(c.get());
        EXPECT_EQ(ObjectPool::CountSpawned(smoke) + ObjectPool::CountSpawned(heart),
                  static_cast<int>(live.size()));
    };
    // i from 0 to 39 gives 14 hearts, at the multiples of 3, and 26 smokes.
    for (int i = 0; i < 40; ++i)
        copies.emplace_back(ObjectPool::Spawn(i % 3 == 0 ? heart : smoke));
    expectAgree("spawned");
    // Indexes 1, 5 and so on up to 37 are ten copies, which leaves 30 spawned.
    for (size_t i = 1; i < copies.size(); i += 4)
        ObjectPool::Recycle(copies[i].get());
    expectAgree("recycled from the middle");
    // Indexes 2 and 3 were not among those recycled, so destroying them takes two live copies off
    // the count: 30 - 2 = 28.
    Destroy(copies[2].get());
    Destroy(copies[3].get());
    engine().Step();
    expectAgree("destroyed elsewhere");
    EXPECT_EQ(ObjectPool::CountSpawned(smoke) + ObjectPool::CountSpawned(heart), 28);
    for (int i = 0; i < 60; ++i) // past the purge threshold, reusing the recycled copies first
        copies.emplace_back(ObjectPool::Spawn(i % 2 == 0 ? heart : smoke));
    expectAgree("purged and respawned");
    // 28 + 60 = 88, whether a spawn reused a recycled copy or made a new one.
    EXPECT_EQ(ObjectPool::CountSpawned(smoke) + ObjectPool::CountSpawned(heart), 88);
    ObjectPool::RecycleAll(heart);
    expectAgree("hearts recycled");
    EXPECT_EQ(ObjectPool::CountSpawned(heart), 0);
}

TEST_F(PoolTest, StartupPoolsAreCreatedOnce) {
    auto coin = std::make_shared<Prefab>("Coin", [](GameObject&) {});
    GameObject* holder = GameObject::Create("Pools");
    // In manual mode adding the component creates nothing, which the zero count on the next line
    // confirms.
    holder->AddComponent<ObjectPool>(StartupPoolMode::CallManually, std::vector<StartupPool>{{2, coin}});
    EXPECT_EQ(ObjectPool::CountPooled(coin), 0);
    ObjectPool::CreateStartupPools();
    ObjectPool::RecycleAll(coin);
    // The second call must not fill the pool again: two copies remain, not four.
    ObjectPool::CreateStartupPools();
    EXPECT_EQ(ObjectPool::CountPooled(coin), 2);
    EXPECT_EQ(ObjectPool::GetPooledByName("Coin").size(), 2u);
}

TEST_F(PoolTest, StartupModesCreateOnCreationOrOnTheFirstFrame) {
    auto coin = std::make_shared<Prefab>("Coin", [](GameObject&) {});
    auto star = std::make_shared<Prefab>("Star", [](GameObject&) {});
    // In this mode the copies exist as soon as AddComponent returns, while OnFirstFrame below
    // waits for the next engine step.
    GameObject::Create("A")->AddComponent<ObjectPool>(StartupPoolMode::OnCreate,
                                                      std::vector<StartupPool>{{3, coin}});
    EXPECT_EQ(ObjectPool::CountPooled(coin), 3);

    GameObject::Create("B")->AddComponent<ObjectPool>(StartupPoolMode::OnFirstFrame,
                                                      std::vector<StartupPool>{{2, star}});
    EXPECT_EQ(ObjectPool::CountPooled(star), 0);
    engine().Step();
    EXPECT_EQ(ObjectPool::CountPooled(star), 2);
}

TEST_F(PoolTest, InstanceIsCreatedWhenNoSceneHasOne) {
    EXPECT_EQ(GameObject::Find("ObjectPool"), nullptr);
    // The first access creates the pool object, and the second returns the same one. No other pool
    // call may come before the Find above.
    ObjectPool& pool = ObjectPool::instance();
    EXPECT_EQ(pool.gameObject().name(), "ObjectPool");
    EXPECT_EQ(&ObjectPool::instance(), &pool);
}

// CreatePool quietly ignores a null template, whereas spawning, recycling and counting throw on
// null.
TEST_F(PoolTest, NullTemplateOrObjectIsAProgrammingError) {
    EXPECT_NO_THROW(ObjectPool::CreatePool(nullptr, 5));
    EXPECT_THROW(ObjectPool::Spawn(nullptr), std::invalid_argument);
    // The cast gives the null a type, so that the GameObject overload is chosen.
    EXPECT_THROW(ObjectPool::Recycle(static_cast<GameObject*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(ObjectPool::CountPooled(nullptr), std::invalid_argument);
}

TEST_F(PoolTest, RemovePooledByNameWaitsThenDropsCopiesAndPools) {
    ObjectPool::CreatePool(smoke, 2);
    ObjectPool::CreatePool(heart, 1);
    LogCapture log;
    ObjectPool::RemovePooledByName("Smoke");
    engine().Step();
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 2);
    engine().StepSeconds(0.06);
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 0);
    EXPECT_EQ(ObjectPool::CountPooled(heart), 1);
    // The message counts the two copies destroyed and the one pool dropped.
    EXPECT_TRUE(log.Contains("--RemovePooledByName 'Smoke' realObj: 2   poolObj: 1"));
    // The pool is gone: copies are no longer tracked.
    EXPECT_FALSE(ObjectPool::IsSpawned(ObjectPool::Spawn(smoke)));
}

// Adds a prefab whose copies recycle themselves; the delay is left at its default unless a test
// changes it.
class AutoRecycleTest : public PoolTest {
  protected:
    Prefab timed{"Timed", [](GameObject& root) { root.AddComponent<AutoRecycle>(); }};
};

// The first spawn lasts 1 s and the second is checked after 1.5 s, so 2.5 s have passed since the
// first. A leftover 2 s timer would have switched the copy off by then.
TEST_F(AutoRecycleTest, EachSpawnRestartsTheDelay) {
    ObjectPool::CreatePool(timed, 0);
    GameObject* copy = ObjectPool::Spawn(timed);
    engine().StepSeconds(1.0);
    ObjectPool::Recycle(copy);
    ASSERT_EQ(ObjectPool::Spawn(timed), copy);
    double respawnedAt = Time::time();
    engine().StepSeconds(1.5); // the first delay would have ended here
    EXPECT_TRUE(copy->activeSelf());
    // The limit of 200 frames ends the wait if the copy is not recycled; the check after it then
    // fails.
    engine().StepUntil([&] { return !copy->activeSelf(); }, 200);
    EXPECT_FALSE(copy->activeSelf());
    // Measured from the second spawn, the full default delay of 2 s has passed, give or take a
    // frame.
    EXPECT_NEAR(Time::time() - respawnedAt, 2.0, 0.05);
    EXPECT_EQ(ObjectPool::CountPooled(timed), 1);
}

TEST_F(AutoRecycleTest, ZeroDelayRecyclesAfterOneFrame) {
    ObjectPool::CreatePool(timed, 1);
    // Set while the copy still lies in the pool, so the value is in place when the spawn starts
    // the delay.
    ObjectPool::GetPooled(timed)[0]->GetComponent<AutoRecycle>()->ScheduledOffTime = 0;
    GameObject* copy = ObjectPool::Spawn(timed);
    engine().Step();
    EXPECT_FALSE(copy->activeSelf());
}

TEST_F(AutoRecycleTest, InitAndIdleRecycleWhenAsked) {
    // The state calls below need a manager in the scene to carry them to the copies.
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    ObjectPool::CreatePool(timed, 0);
    GameObject* keeps = ObjectPool::Spawn(timed);
    GameObject* goes = ObjectPool::Spawn(timed);
    // Set on one copy alone; the other keeps the default and shows that Init leaves it in place.
    goes->GetComponent<AutoRecycle>()->recycleInInitState = true;

    GameStateManager::Play();
    EXPECT_TRUE(goes->activeSelf());
    GameStateManager::Init();
    EXPECT_TRUE(keeps->activeSelf());
    EXPECT_FALSE(goes->activeSelf());

    // The pool hands the same copy out again, so its flag from before is still set.
    ASSERT_EQ(ObjectPool::Spawn(timed), goes);
    GameStateManager::Idle();
    EXPECT_FALSE(goes->activeSelf());
    engine().StepSeconds(2.5); // the stopped delay does not recycle it a second time
    // Both copies are back, one entry apiece; a leftover delay recycling goes again must not add a
    // third.
    EXPECT_EQ(ObjectPool::CountPooled(timed), 2);
    EXPECT_TRUE(goes->transform().parent() == &ObjectPool::instance().transform());

    // A destroyed copy is no longer called.
    Destroy(goes);
    engine().Step();
    // The copy had been listening for state changes, so its destruction has to end that, or this
    // call would reach a dead object.
    EXPECT_NO_THROW(GameStateManager::Init());
}

TEST_F(PoolTest, ParticleRecyclerWaitsForTheEffectToStop) {
    bool alive = true;
    Prefab sparks("Sparks", [&alive](GameObject& root) {
        // The test replaces the question whether the effect is alive with its own flag, so no real
        // particles have to play out.
        root.AddComponent<ParticleSystemAutoRecycle>()->isAlive = [&alive] { return alive; };
    });
    ObjectPool::CreatePool(sparks, 0);
    GameObject* copy = ObjectPool::Spawn(sparks);
    // The copy stays out over several frames while the flag is true, and one frame after it turns
    // false is enough to recycle it.
    engine().StepFrames(3);
    EXPECT_TRUE(copy->activeSelf());
    alive = false;
    engine().Step();
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(sparks), 1);
}
} // namespace
