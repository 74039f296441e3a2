/*
 * Checks how coroutines started on a component run, wait, nest, fail and stop. Host supplies the
 * routines and records their progress in its fields. A test starts one with StartRoutine, steps
 * the engine and reads those fields. The simulated clock moves only with the steps, so waits can
 * be checked to within a frame or two.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "support/engine_fixture.h"

namespace {
class Host : public Component {
  public:
    int steps = 0;
    // Negative means not resumed yet, since the clock and the frame count don't go below zero.
    double resumedAt = -1;
    int64_t resumedFrame = -1;
    bool childDone = false;
    std::string caught;

    Routine WaitSeconds(double s) {
        co_await Wait::Seconds(s);
        resumedAt = Time::time();
        resumedFrame = Time::frameCount();
    }
    Routine WaitRealtime(double s) {
        co_await Wait::SecondsRealtime(s);
        resumedAt = Time::realtimeSinceStartup();
    }
    Routine Counting() {
        for (;;) {
            ++steps;
            co_await Wait::NextFrame();
        }
    }
    Routine Child() {
        co_await Wait::NextFrame();
        co_await Wait::NextFrame();
        childDone = true;
    }
    Routine Parent() {
        co_await Child();
        ++steps;
    }
    Routine FailingChild() {
        co_await Wait::NextFrame();
        throw std::runtime_error("child failed");
    }
    // The try block surrounds the co_await because the child throws only after its first wait,
    // when the parent is already suspended.
    Routine CatchingParent() {
        try {
            co_await FailingChild();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    }
    Routine Failing() {
        co_await Wait::NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Stops itself while it is still running. The second increment must never be reached, so steps
    // stays at 1.
    Routine StopsItself() {
        ++steps;
        StopAllRoutines();
        co_await Wait::NextFrame();
        ++steps;
    }
};

class RoutineTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};
} // namespace

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
    host->StartRoutine(host->Counting());
    EXPECT_EQ(host->steps, 1);
    engine().StepFrames(3);
    // One step inside StartRoutine and one for each of the three frames.
    EXPECT_EQ(host->steps, 4);
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZero) {
    double start = Time::time();
    host->StartRoutine(host->WaitSeconds(1.0));
    engine().StepSeconds(0.5);
    Time::timeScale(0);
    // 120 frames would be about two seconds at normal scale, enough to finish the wait if frozen
    // time counted.
    engine().StepFrames(120);
    EXPECT_LT(host->resumedAt, 0) << "no progress while time is frozen";
    Time::timeScale(1);
    engine().StepSeconds(0.6);
    // 0.5 and 0.6 seconds of scaled time pass the 1.0 mark. The routine resumes on the first frame
    // at or after it, hence a tolerance of one frame.
    EXPECT_NEAR(host->resumedAt - start, 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, RealtimeWaitsIgnoreTheTimeScale) {
    double start = Time::realtimeSinceStartup();
    Time::timeScale(0);
    host->StartRoutine(host->WaitRealtime(0.5));
    // 40 frames of 1/60 second are about 0.67 seconds, enough for the 0.5 second wait despite the
    // zero scale.
    engine().StepFrames(40);
    EXPECT_GE(host->resumedAt, start + 0.5 - 1e-6);
    EXPECT_LT(host->resumedAt, start + 0.5 + 1.0 / 30);
}

TEST_F(RoutineTest, ZeroSecondWaitStillResumesInALaterFrame) {
    int64_t frame = Time::frameCount();
    host->StartRoutine(host->WaitSeconds(0));
    // Even a zero wait suspends, so the code after it hasn't run when StartRoutine returns.
    EXPECT_EQ(host->resumedFrame, -1);
    engine().Step();
    EXPECT_EQ(host->resumedFrame, frame + 1);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
    host->StartRoutine(host->Parent());
    engine().Step();
    EXPECT_FALSE(host->childDone);
    engine().Step();
    // Starting the parent runs the child up to its first wait, and two steps clear both waits. The
    // parent goes on in the same frame in which the child ends.
    EXPECT_TRUE(host->childDone);
    EXPECT_EQ(host->steps, 1);
}

TEST_F(RoutineTest, ChildFailureReachesTheParent) {
    host->StartRoutine(host->CatchingParent());
    engine().Step();
    EXPECT_EQ(host->caught, "child failed");
}

TEST_F(RoutineTest, UncaughtFailureIsLoggedNamingTheObject) {
    LogCapture log;
    host->StartRoutine(host->Failing());
    engine().Step();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "host"));
    EXPECT_TRUE(log.Contains("routine failed"));
}

TEST_F(RoutineTest, StopsOnDeactivationAndDestruction) {
    host->StartRoutine(host->Counting());
    host->gameObject().SetActive(false);
    // Reactivating before any frame shows that the routine was ended, not paused: steps keeps the
    // 1 from the start.
    host->gameObject().SetActive(true);
    engine().StepFrames(3);
    EXPECT_EQ(host->steps, 1) << "deactivation ends the routine for good";

    auto id = host->StartRoutine(host->Counting());
    // Zero is what a refused start returns, so a running routine must have another id.
    EXPECT_NE(id, 0u);
    Destroy(&host->gameObject());
    engine().StepFrames(3);
    EXPECT_EQ(RoutineScheduler::Current().runningCount(), 0u);
}

TEST_F(RoutineTest, StoppingFromInsideEndsAtTheNextWait) {
    host->StartRoutine(host->StopsItself());
    engine().StepFrames(2);
    EXPECT_EQ(host->steps, 1);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    LogCapture log;
    host->gameObject().SetActive(false);
    EXPECT_EQ(host->StartRoutine(host->Counting()), 0u);
    // Calling Counting() only creates the routine. Its body runs once StartRoutine accepts it, so
    // a refusal leaves steps at 0.
    EXPECT_EQ(host->steps, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}
