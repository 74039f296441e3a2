/*
 * Checks two objects reached through a static Instance(): an event bus that is created on first
 * use, and a dispatcher that must already be in the scene and throws when it is not. The bus tests
 * follow its life through duplicates, destruction, scene unloads and an engine restart. The
 * dispatcher tests queue work from worker threads or from inside a routine, step the engine to
 * drain the queue, and compare frame numbers and thread ids to see where the work ran.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/routine/Wait.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/MainThreadDispatcher.h"
#include "support/engine_fixture.h"

namespace {
// Has to match the logged text letter for letter, spelling included, because the tests count
// messages by it.
constexpr const char* kDestroyedWarning =
    "[Singleton] Singleton was already destroyed by quiting game. Returning null";

class SingletonTest : public EngineFixture {
  protected:
    SingletonTest() { engine().Step(); }
};

TEST_F(SingletonTest, BusIsCreatedOnFirstUseAndKept) {
    EXPECT_EQ(GameObject::Find("EventDispatcher"), nullptr);
    EventDispatcher* bus = EventDispatcher::Instance();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->gameObject().name(), "EventDispatcher");
    EXPECT_EQ(GameObject::Find("EventDispatcher"), &bus->gameObject());
    engine().Step();
    EXPECT_EQ(EventDispatcher::Instance(), bus);
}

TEST_F(SingletonTest, SecondBusComponentRemovesItself) {
    EventDispatcher* bus = EventDispatcher::Instance();
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<EventDispatcher>();
    engine().Step();
    EXPECT_EQ(other->GetComponent<EventDispatcher>(), nullptr);
    EXPECT_EQ(EventDispatcher::Instance(), bus);
}

TEST_F(SingletonTest, DestroyedBusStaysGoneWithAWarningPerAccess) {
    Destroy(&EventDispatcher::Instance()->gameObject());
    engine().Step();
    // Capture starts after the destruction, so the count of 2 belongs to the two accesses below.
    LogCapture log;
    EXPECT_EQ(EventDispatcher::Instance(), nullptr);
    EXPECT_EQ(EventDispatcher::Instance(), nullptr);
    EXPECT_EQ(log.Count(kDestroyedWarning), 2);
    EXPECT_EQ(GameObject::Find("EventDispatcher"), nullptr);

    // A bus placed later is not taken either.
    GameObject::Create("Late")->AddComponent<EventDispatcher>();
    engine().Step();
    // Still null although a live bus component exists: once destroyed, the bus stays unavailable
    // for the rest of this engine's run.
    EXPECT_EQ(EventDispatcher::Instance(), nullptr);
}

TEST_F(SingletonTest, BusMadeWhileAnotherSceneIsActiveOutlivesThatScene) {
    SceneManager::RegisterBuilder("CoreBattle", [](Scene&) {});
    auto load = SceneManager::LoadSceneAsync("CoreBattle");
    engine().StepUntil([&] { return load->isDone(); }, 10);
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("CoreBattle"));
    // Held as a Ref so the test can ask after the unload whether the bus still exists; a raw
    // pointer could not tell.
    Ref<EventDispatcher> bus(EventDispatcher::Instance());
    auto unload = SceneManager::UnloadSceneAsync("CoreBattle");
    engine().StepUntil([&] { return unload->isDone(); }, 10);
    engine().Step();
    ASSERT_TRUE(bus);
    EXPECT_EQ(EventDispatcher::Instance(), bus.get());
}

TEST_F(SingletonTest, NewEngineStartsWithAFreshBus) {
    EventDispatcher::Instance();
    Restart(); // the old engine's shutdown destroyed the bus
    engine().Step();
    LogCapture log;
    EXPECT_NE(EventDispatcher::Instance(), nullptr);
    // A destroyed mark left over from the old engine would make this access return null and log
    // the warning.
    EXPECT_EQ(log.Count(kDestroyedWarning), 0);
}

class DispatcherTest : public EngineFixture {
  protected:
    DispatcherTest() {
        dispatcher = GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
        engine().Step();
    }
    MainThreadDispatcher* dispatcher = nullptr;
};

TEST_F(DispatcherTest, WorkFromWorkerThreadsRunsOnTheMainThreadOneFrameAfterTheDrain) {
    struct Run {
        int worker, index;
        int64_t frame;
        std::thread::id thread;
    };
    std::mutex m;
    std::vector<Run> runs;
    std::vector<std::thread> workers;
    // Four workers with 25 actions make the 100 runs expected below. The worker number is captured
    // by value because the loop variable changes while the threads run.
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < 25; ++i)
                MainThreadDispatcher::Instance().Enqueue([&, w, i] {
                    // Keeps the vector sound even if an action wrongly ran off the main thread, so
                    // the thread check below could report it.
                    std::lock_guard lock(m);
                    runs.push_back({w, i, Time::frameCount(), std::this_thread::get_id()});
                });
        });
    // Joining first puts all 100 actions in the queue before the step that drains it.
    for (auto& t : workers)
        t.join();

    engine().Step(); // drains: each action's routine starts and waits a frame
    int64_t drainFrame = Time::frameCount();
    EXPECT_TRUE(runs.empty());
    engine().Step();
    ASSERT_EQ(runs.size(), 100u);
    // Workers may interleave freely, so order is checked per worker: next[2] expects 0, 1, 2 up to
    // 24 from worker 2, whatever the others added in between.
    int next[4] = {0, 0, 0, 0};
    for (const Run& r : runs) {
        EXPECT_EQ(r.frame, drainFrame + 1);
        EXPECT_EQ(r.thread, std::this_thread::get_id());
        EXPECT_EQ(r.index, next[r.worker]++); // each worker's order is kept
    }
}

TEST_F(DispatcherTest, WorkEnqueuedWhileDrainingRunsInTheSameDrain) {
    std::vector<int64_t> started;
    // Both lambdas are named locals because a coroutine reads its captures through the lambda
    // object, which must outlive the routine; a temporary would be gone by the time the body ran.
    auto inner = [&]() -> Routine {
        started.push_back(Time::frameCount());
        co_return;
    };
    auto outer = [&]() -> Routine {
        started.push_back(Time::frameCount());
        MainThreadDispatcher::Instance().Enqueue(inner()); // takes the lock the drain holds
        co_await Wait::NextFrame();
    };
    dispatcher->Enqueue(outer());
    engine().Step();
    ASSERT_EQ(started.size(), 2u);
    // Equal frame numbers show that the inner routine did not wait for the next step's drain.
    EXPECT_EQ(started[0], started[1]);
}

// Builds its own engine, since the DispatcherTest fixture places a dispatcher. The directory is
// declared first so that it is destroyed after the engine that uses it.
TEST(DispatcherMissing, InstanceFailsNamingTheMissingObject) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    engine.Step();
    EXPECT_FALSE(MainThreadDispatcher::Exists());
    try {
        MainThreadDispatcher::Instance();
        FAIL() << "no dispatcher, yet Instance() returned";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("not found"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Add a MainThreadDispatcher to the scene"), std::string::npos);
    }
}

TEST_F(DispatcherTest, ADuplicateDispatcherLeavesTheRegisteredOneInPlace) {
    GameObject* dup = GameObject::Create("Duplicate");
    dup->AddComponent<MainThreadDispatcher>(false);
    engine().Step();
    EXPECT_EQ(&MainThreadDispatcher::Instance(), dispatcher);
    // Removing the unregistered copy must not clear the registration; removing the registered one
    // further down must.
    Destroy(dup);
    engine().Step();
    ASSERT_TRUE(MainThreadDispatcher::Exists());
    EXPECT_EQ(&MainThreadDispatcher::Instance(), dispatcher);
    Destroy(&dispatcher->gameObject());
    engine().Step();
    EXPECT_FALSE(MainThreadDispatcher::Exists());
}
} // namespace
