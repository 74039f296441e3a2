// The one-shot tween shortcuts: durations, end values, callbacks, and what happens without a
// target.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "uianim_fixture.h"

namespace {
// Runs the static tween shortcuts of UIAnimation on plain objects placed under the fixture's
// canvas. Most tests keep the returned tween and step until it is no longer active, while the
// DoAlpha test waits for the callback instead. Elapsed game time, the end value and the number of
// callbacks are then compared. A null target must give an empty tween, an error line and no
// callback.
class UIAnimShortcutsTest : public UIAnimFixture {
  protected:
    // Game seconds until `tween` is no longer active.
    double Run(const TweenPtr& tween) {
        double start = Time::time();
        // The result is not checked here: a tween that is still active after 600 frames simply
        // yields the time of those frames.
        StepUntil([&] { return !tween->IsActive(); });
        return Time::time() - start;
    }
};

TEST_F(UIAnimShortcutsTest, DoNumberCountsForItsClampedDurationAndEndsOnTheFormattedValue) {
    struct Case {
        int end;
        double seconds;
    };
    // The rows fit a hundredth of a second per unit with limits: 100 takes 1.0 s, 10 would take
    // 0.1 and is raised to 0.25, and 1000 would take 10 and is cut to 1.5.
    for (Case c : {Case{10, 0.25}, Case{100, 1.0}, Case{1000, 1.5}}) {
        auto* text = GameObject::CreateUI("Score", canvas_)->AddComponent<Text>();
        LogCapture log;
        int done = 0;
        TweenPtr tw = UIAnimation::DoNumber(text, 0, c.end, "x{0}", [&] { ++done; });
        // The starting text is the bare number. The format is applied once the count runs.
        EXPECT_EQ(text->text, "0");
        ASSERT_TRUE(tw);
        EXPECT_NEAR(Run(tw), c.seconds, 2.0 / 60) << c.end;
        EXPECT_EQ(text->text, "x" + std::to_string(c.end));
        EXPECT_EQ(done, 1);
        // The sounds go through the manager's hook, which only logs.
        EXPECT_GT(log.Count("Play sound 'sfx_score_loop'"), 0);
        EXPECT_EQ(log.Count("Play sound 'sfx_score_stop'"), 1);
    }
}

TEST_F(UIAnimShortcutsTest, ScalePulseGoesUpAndBackToOne) {
    Transform& t = GameObject::CreateUI("Pulse", canvas_)->transform();
    TweenPtr tw = UIAnimation::DoScale(&t, 1.5f, 0.5f);
    float peak = 0;
    StepUntil([&] {
        // The highest scale has to be recorded on the way, because the pulse ends at 1 again.
        // Frames may miss the exact top, hence the tolerance of 0.05.
        peak = std::max(peak, t.localScale().x);
        return !tw->IsActive();
    });
    EXPECT_NEAR(peak, 1.5f, 0.05f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);

    UIAnimation::DoScale(&t, 1.2f, 0.5f, 0.01f, false);
    engine().StepSeconds(0.5);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.2f) << "no return leg without auto-reverse";
}

TEST_F(UIAnimShortcutsTest, MoveZRotateZAndShakeEndWhereTheySayAndCallBack) {
    Transform& t = GameObject::CreateUI("Mover", canvas_)->transform();
    int done = 0;
    Run(UIAnimation::DoMoveZ(&t, 0, -150, 0.25f, 0.01f, true, [&] { ++done; }));
    EXPECT_FLOAT_EQ(t.localPosition().z, 0);
    Run(UIAnimation::DoMoveZ(&t, 0, -150, 0.25f, 0.01f, false, [&] { ++done; }));
    EXPECT_FLOAT_EQ(t.localPosition().z, -150);
    Run(UIAnimation::DoRotateZ(&t, 90, 0.25f, 0.01f, [&] { ++done; }));
    EXPECT_NEAR(t.localEulerAngles().z, 90, 1e-3);

    // A position other than the origin shows that the shake restores where it began and does not
    // just reset to zero.
    t.localPosition({5, 7, 0});
    Run(UIAnimation::DoShakeScreen(&t, 0.5f, 30, 0.01f, [&] { ++done; }));
    EXPECT_EQ(t.localPosition(), (Vector3{5, 7, 0}));
    // Four calls give four callbacks, so the move that went out and back reported once and not
    // once per leg.
    EXPECT_EQ(done, 4);
}

TEST_F(UIAnimShortcutsTest, AlphaPulseFollowsGameTimeAndReturnsWhenAutoReversed) {
    auto* image = GameObject::CreateUI("Glow", canvas_)->AddComponent<Image>();
    int done = 0;
    UIAnimation::DoAlpha(image, 1, 0.2f, 0.25f, 0.01f, true, [&] { ++done; });
    Time::timeScale(0);
    engine().StepFrames(60);
    EXPECT_EQ(done, 0) << "image fades stop while the game is paused";
    Time::timeScale(1);
    StepUntil([&] { return done == 1; });
    EXPECT_FLOAT_EQ(image->color.a, 1);

    UIAnimation::DoAlpha(image, 1, 0.2f, 0.25f, 0.01f, false, [&] { ++done; });
    StepUntil([&] { return done == 2; });
    EXPECT_FLOAT_EQ(image->color.a, 0.2f);
}

TEST_F(UIAnimShortcutsTest, WithoutATargetEachShortcutLogsAndNeverCallsBack) {
    LogCapture log;
    int done = 0;
    auto cb = [&] { ++done; };
    EXPECT_FALSE(UIAnimation::DoScale(nullptr));
    EXPECT_FALSE(UIAnimation::DoMoveZ(nullptr, 0, -100, 0.25f, 0.01f, false, cb));
    EXPECT_FALSE(UIAnimation::DoRotateZ(nullptr, 90, 0.25f, 0.01f, cb));
    EXPECT_FALSE(UIAnimation::DoShakeScreen(nullptr, 0.25f, 10, 0.01f, cb));
    EXPECT_FALSE(UIAnimation::DoNumber(nullptr, 0, 10, "{0}", cb));
    UIAnimation::DoAlpha(nullptr, 1, 0, 0.25f, 0.01f, false, cb);
    // These frames give a late callback the chance to show up before the count is checked.
    engine().StepFrames(60);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIAnimation] DoScale:  NULL"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIAnimation] DoRotateZ:  NULL"));
    // One error for each of the six calls, so DoMoveZ, DoShakeScreen, DoNumber and DoAlpha log as
    // well.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 6);
}
} // namespace
