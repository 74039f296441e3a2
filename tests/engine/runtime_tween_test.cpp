/*
 * Checks tweens by animating local variables through getter and setter lambdas, stepping the
 * engine and reading the variables back. Finished tweens are compared exactly, while running ones
 * or those on the edge of their end get a tolerance. The lambdas capture locals by reference, so
 * the tweens must have ended or been killed before the test returns.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "support/engine_fixture.h"

class TweenTest : public EngineFixture {
  protected:
    void SetUp() override { engine().Step(); }
};

TEST_F(TweenTest, ReachesEndValuesForEveryKindAndEase) {
    struct Case {
        Ease ease;
    };
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack, Ease::OutElastic,
                   Ease::OutBounce, Ease::InExpo}) {
        float f = 0;
        Vector3 v{};
        Color c = Color::black();
        Tween::To([&] { return f; }, [&](float x) { f = x; }, 5.0f, 0.5f)->SetEase(e);
        Tween::To([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3{1, 2, 3}, 0.5f)->SetEase(e);
        Tween::To([&] { return c; }, [&](Color x) { c = x; }, Color::white(), 0.5f)->SetEase(e);
        // The tweens last 0.5 s, so 0.6 s is past the end. Even OutBack and OutElastic, which
        // overshoot on the way, must then sit exactly on the end value.
        engine().StepSeconds(0.6);
        EXPECT_FLOAT_EQ(f, 5.0f) << static_cast<int>(e);
        EXPECT_EQ(v, (Vector3{1, 2, 3}));
        EXPECT_EQ(c, Color::white());
    }
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    // Walks the enum by number, which needs values without gaps from 0 up to InOutBounce. An ease
    // added after that one would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseEvaluate(static_cast<Ease>(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(EaseEvaluate(static_cast<Ease>(e), 1), 1, 1e-5) << e;
    }
    // OutQuad is 1 - (1 - 0.5)^2 = 0.75, and InCubic on the next line is 0.5^3 = 0.125.
    EXPECT_FLOAT_EQ(EaseEvaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseEvaluate(Ease::InCubic, 0.5f), 0.125f);
}

TEST_F(TweenTest, DelayAndStartValueReadAfterTheDelay) {
    float f = 0;
    Tween::To([&] { return f; }, [&](float x) { f = x; }, 10.0f, 1.0f)->SetDelay(1)->SetEase(Ease::Linear);
    engine().StepSeconds(0.5);
    f = 4; // changed before the tween starts: it starts from 4
    engine().StepSeconds(1.0);
    // At 1.5 s the delay of 1 s is over and half of the linear second has run: 4 + (10 - 4) * 0.5
    // = 7. Had the start value been read at creation, the result would be near 5.
    EXPECT_NEAR(f, 7, 0.2);
    engine().StepSeconds(0.6);
    EXPECT_FLOAT_EQ(f, 10);
}

TEST_F(TweenTest, KillAndCompleteByIdAndTarget) {
    float a = 0, b = 0, c = 0;
    int completed = 0;
    // Only the address matters: it identifies the tween's target.
    int key = 0;
    Tween::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f)->SetId("group");
    Tween::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f)->SetId("group")->OnComplete([&] {
        ++completed;
    });
    Tween::To([&] { return c; }, [&](float x) { c = x; }, 1.0f, 1.0f)->SetTarget(&key);
    engine().StepSeconds(0.2);
    // Both tweens of the group jump to their end without another step. Only b has a completion
    // callback, so the counter reaches 1, not 2.
    EXPECT_EQ(Tween::Complete("group"), 2);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(completed, 1);
    float before = c;
    EXPECT_EQ(Tween::Kill(&key), 1);
    engine().StepSeconds(1.0);
    EXPECT_FLOAT_EQ(c, before) << "killed, not completed";
    EXPECT_FALSE(Tween::IsTweening(&key));
}

TEST_F(TweenTest, DiesWithItsTargetObject) {
    GameObject* obj = GameObject::Create("moving");
    Tweens::DOLocalMoveX(obj->transform(), 10, 1);
    engine().StepSeconds(0.2);
    // Nothing kills the tween by hand; destroying the object it moves must be enough.
    Destroy(obj);
    engine().StepSeconds(1.0); // a tween touching a freed transform would crash under the sanitizers
    EXPECT_EQ(Tween::TotalPlaying(), 0);
}

TEST_F(TweenTest, DelayedCallsFollowOrIgnoreTheTimeScale) {
    int scaled = 0, unscaled = 0;
    Tween::DelayedCall(0.5f, [&] { ++scaled; });
    Tween::DelayedCall(
        0.5f, [&] { ++unscaled; }, true);
    Time::timeScale(0);
    // The frames still take real time, more than 0.5 s in all, so only the call that ignores the
    // scale comes due.
    engine().StepFrames(40);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    Time::timeScale(1);
    // The scaled call gained nothing while the scale was 0, so it needs its full half second now.
    engine().StepSeconds(0.6);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTest, SequencePlaysChildrenInOrder) {
    float x = 0, y = 0;
    std::vector<std::string> order;
    auto seq = Tween::Sequence();
    seq->Append(Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f)->OnComplete([&] {
        order.push_back("x");
    }));
    seq->AppendInterval(0.25f);
    seq->AppendCallback([&] { order.push_back("cb"); });
    seq->Append(Tween::To([&] { return y; }, [&](float v) { y = v; }, 2.0f, 0.5f));
    seq->OnComplete([&] { order.push_back("done"); });
    // x runs from 0 to 0.5 s, the gap lasts until 0.75 s, where the callback fires, and y runs
    // from there to 1.25 s. At 0.6 s x is finished and y untouched; at 1.4 s everything is over.
    engine().StepSeconds(0.6);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0);
    engine().StepSeconds(0.8);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"x", "cb", "done"}));
}

TEST_F(TweenTest, YoyoLoopsReturnToTheStart) {
    float f = 0;
    Tween::To([&] { return f; }, [&](float v) { f = v; }, 1.0f, 0.5f)->SetLoops(2, LoopType::Yoyo);
    engine().StepSeconds(0.5);
    // The first loop climbs to 1 in 0.5 s and the second takes as long to return. This is the
    // turning point, hence the tolerance; at 1.1 s the value rests at exactly 0.
    EXPECT_NEAR(f, 1, 0.05);
    engine().StepSeconds(0.6);
    EXPECT_FLOAT_EQ(f, 0);
}
