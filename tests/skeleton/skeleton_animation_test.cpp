/*
 * Checks how animations become bone poses: curve shapes, key sampling, looping and queueing,
 * crossfades, layered tracks and postponed posing. An AnimationState holds the tracks and moves
 * only through Update; applying it writes the result into a SkeletonPose, which the tests read.
 * Both are built from the same fixture skeleton data, and the expected angles and offsets depend
 * on that skeleton's setup pose and keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "skeleton/skeleton_fixture.h"

namespace {
class AnimationStateTest : public ::testing::Test {
  protected:
    // Declared first because the pose, the state and the bone indices below are all initialised
    // from it, in declaration order.
    std::shared_ptr<const SkeletonData> data = SkeletonData::FromText(kFixtureSkeleton, "fixture");
    SkeletonPose pose{data};
    AnimationState state{data};
    int arm = data->FindBone("arm"), hand = data->FindBone("hand");

    // With no mix time a change of animation shows at once, so the expected values are exact; the
    // crossfade test sets its own.
    AnimationStateTest() { state.defaultMix = 0; }
    // Applies the state before reading, so callers need no separate step after Update. The
    // reference points into the shared pose, and a later call can change what it shows.
    const SkeletonBoneLocal& Bone(int i) {
        state.Apply(pose);
        return pose.local.bones[i];
    }
};
} // namespace

TEST(SkeletonCurve, EndPointsAreExactAndSymmetricCurvesPassTheMiddle) {
    // The control points of both curves mirror each other about the centre: 0.42 + 0.58 and 0 + 1,
    // then 0.3 + 0.7 and -0.5 + 1.5, each sum to 1. That is why both must give 0.5 at 0.5.
    SkeletonCurve ease{SkeletonCurve::Type::Bezier, 0.42f, 0, 0.58f, 1};
    SkeletonCurve overshoot{SkeletonCurve::Type::Bezier, 0.3f, -0.5f, 0.7f, 1.5f};
    SkeletonCurve stepped{SkeletonCurve::Type::Stepped};
    for (const SkeletonCurve& c : {ease, overshoot}) {
        EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
        EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
        EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-4f);
    }
    EXPECT_LT(ease.Evaluate(0.2f), 0.2f) << "eases in";
    EXPECT_GT(ease.Evaluate(0.8f), 0.8f) << "eases out";
    EXPECT_LT(overshoot.Evaluate(0.1f), 0) << "dips below the start";
    // A stepped curve holds the start value until the very end.
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 0);
}

TEST_F(AnimationStateTest, KeysInterpolateByTheirCurves) {
    // The arm turns from 90 to 190 degrees in 2 seconds. Linear at 0.5 s gives 90 + 100 * 0.25 =
    // 115, and at 5 s the last key holds. The stepped version still shows 90 at 1.99 s, and the
    // eased one is at its midpoint of 140 after 1 s.
    struct Case {
        const char* animation;
        float time, rotation; // setup rotation is 90
    } cases[] = {
        {"lin", 0.5f, 115}, {"lin", 2, 190}, {"lin", 5, 190},  {"step", 1.99f, 90},
        {"step", 2, 190},   {"ease", 0, 90}, {"ease", 1, 140}, {"ease", 2, 190},
    };
    for (auto& c : cases) {
        // Setting the animation restarts its time at zero, so each case's time is measured from
        // the start, even when the same name comes twice in a row.
        ASSERT_TRUE(state.SetAnimation(0, c.animation, false));
        state.Update(c.time);
        EXPECT_NEAR(Bone(arm).rotation, c.rotation, 1e-3f) << c.animation << " at " << c.time;
    }
    state.SetAnimation(0, "ease", false);
    state.Update(0.5f);
    EXPECT_LT(Bone(arm).rotation, 115) << "slower than linear at the start";

    state.SetAnimation(0, "slide", false);
    state.Update(0.5f);
    const SkeletonBoneLocal& h = Bone(hand);
    EXPECT_NEAR(h.x, 1.5f, 1e-5f) << "translation adds to the setup pose, in units";
    EXPECT_NEAR(h.y, -1, 1e-5f);
    EXPECT_NEAR(h.scaleX, 4, 1e-5f) << "scale multiplies the setup scale";
    EXPECT_NEAR(h.scaleY, 0.75f, 1e-5f);
    EXPECT_NEAR(Bone(arm).rotation, 90, 1e-5f) << "unkeyed bones stay in the setup pose";
}

TEST_F(AnimationStateTest, LoopsWrapAndNonLoopingAnimationsRaiseCompleteOnce) {
    std::vector<std::string> completed;
    state.complete.Add({this, [&](int track, const std::string& name) {
                            completed.push_back(std::to_string(track) + ":" + name);
                        }});
    state.SetAnimation(0, "lin", true);
    // Ten quarter seconds make 2.5 s, which wraps to 0.5 s and so to the 115 degrees of the linear
    // case.
    for (int i = 0; i < 10; ++i)
        state.Update(0.25f);
    EXPECT_NEAR(Bone(arm).rotation, 115, 1e-3f) << "2.5 s into a 2 s loop";
    EXPECT_TRUE(completed.empty()) << "loops do not complete";

    state.SetAnimation(0, "lin", false);
    state.Update(1.5f);
    EXPECT_TRUE(completed.empty());
    // This step crosses the 2 s end and raises the event; the next goes further past it and must
    // not raise it again.
    state.Update(1.0f);
    state.Update(1.0f);
    EXPECT_EQ(completed, std::vector<std::string>{"0:lin"});
    EXPECT_NEAR(Bone(arm).rotation, 190, 1e-3f) << "holds the last frame";

    // A queued animation follows the end of a one-shot, and of a loop's current cycle.
    state.SetAnimation(0, "step", false);
    ASSERT_TRUE(state.AddAnimation(0, "lin", true));
    state.Update(1.9f);
    EXPECT_EQ(state.CurrentName(), "step");
    // The total is now 2.1 s against a 2 s animation, so the queued one starts 0.1 s in.
    state.Update(0.2f);
    EXPECT_EQ(state.CurrentName(), "lin");
    EXPECT_NEAR(state.TrackTime(), 0.1f, 1e-4f) << "the overshoot carries into the next";
    // The loop stands at 0.1 s. One more second brings it to 1.1 and it plays on; another takes it
    // past 2, where the queued animation takes over.
    state.AddAnimation(0, "hold1", true);
    state.Update(1.0f);
    EXPECT_EQ(state.CurrentName(), "lin");
    state.Update(1.0f);
    EXPECT_EQ(state.CurrentName(), "hold1");

    // Handlers may change the animation from inside the event.
    completed.clear();
    // The recording handler is removed first, so the one that changes the animation is alone on
    // the event.
    state.complete.Clear();
    state.complete.Add({this, [&](int, const std::string&) { state.SetAnimation(0, "hold0", true); }});
    state.SetAnimation(0, "step", false);
    state.Update(3);
    EXPECT_EQ(state.CurrentName(), "hold0");
    EXPECT_TRUE(state.IsLooping());
}

TEST_F(AnimationStateTest, CrossfadeBlendsFromTheShownPoseAndFreezesWhilePaused) {
    state.defaultMix = 0.2f;
    state.SetAnimation(0, "hold0", true);
    // Nothing was playing on this track, so there is no pose to blend from and the mix time has no
    // effect.
    state.Update(0.1f);
    EXPECT_NEAR(Bone(arm).rotation, 100, 1e-4f) << "the first animation on a track starts at once";

    state.SetAnimation(0, "hold1", true);
    EXPECT_NEAR(Bone(arm).rotation, 100, 1e-4f) << "no jump at the change";
    // Half of the 0.2 s mix: the arm is midway between 100 and 140, and the hand's offset midway
    // between 0 and 2, added to its setup position of 1.
    state.Update(0.1f);
    EXPECT_NEAR(Bone(arm).rotation, 120, 1e-3f) << "half way through the mix";
    EXPECT_NEAR(Bone(hand).x, 1 + 1, 1e-4f) << "translation blends too (0 -> 2 units, setup 1)";
    state.Update(0);
    EXPECT_NEAR(Bone(arm).rotation, 120, 1e-3f) << "a paused frame does not advance the mix";
    // The mix has now had 0.25 s, more than its 0.2, so the old animation no longer contributes.
    state.Update(0.15f);
    EXPECT_NEAR(Bone(arm).rotation, 140, 1e-4f) << "the mix is over";
    EXPECT_NEAR(Bone(hand).x, 3, 1e-4f);
}

TEST_F(AnimationStateTest, UnknownNamesChangeNothingAndUpperTracksLayer) {
    state.SetAnimation(0, "hold0", true);
    // A failed lookup returns false and leaves the playing animation and its queue alone.
    EXPECT_FALSE(state.SetAnimation(0, "nope", true));
    EXPECT_FALSE(state.AddAnimation(0, "nope", true));
    EXPECT_EQ(state.CurrentName(), "hold0");

    // Track 1 keys only the hand, so the arm keeps track 0's pose.
    ASSERT_TRUE(state.SetAnimation(1, "slide", true));
    state.Update(0.5f);
    EXPECT_NEAR(Bone(arm).rotation, 100, 1e-4f);
    EXPECT_NEAR(Bone(hand).x, 1.5f, 1e-4f);
    state.ClearTrack(1);
    EXPECT_NEAR(Bone(hand).x, 1, 1e-4f) << "back to hold0's hand once the layer is gone";
    EXPECT_EQ(state.CurrentName(1), "");
}

// A pose asked for later, or never, must not change what a change of animation crossfades from:
// the same script, applied every frame or only now and then, gives the same poses bit for bit.
TEST(AnimationStateLater, SkippedAppliesCrossfadeFromTheSamePoses) {
    auto data = SkeletonData::FromText(kFixtureSkeleton, "fixture");
    SkeletonPose everyPose{data}, laterPose{data};
    AnimationState every{data}, later{data};
    int completes = 0;
    // A handler that changes animation from inside Update, as game code does.
    for (AnimationState* s : {&every, &later})
        s->complete.Add({s, [s, &completes](int track, const std::string&) {
                             ++completes;
                             s->SetAnimation(track, "ease", true);
                         }});
    // Both states get the same calls on the same frames. The script mixes replaced, queued and
    // cleared animations on three tracks, so that changes fall between the frames where the later
    // pose is read.
    auto script = [](AnimationState& s, int frame) {
        if (frame == 3) s.SetAnimation(0, "lin", true);
        if (frame == 20) s.SetAnimation(1, "slide", false);
        if (frame == 31) s.AddAnimation(0, "hold1", false);
        if (frame == 45) s.SetAnimation(0, "hold0", false);
        if (frame == 46) s.AddAnimation(0, "step", true);
        if (frame == 70) s.ClearTrack(1);
        if (frame == 90) s.SetAnimation(2, "blink", false);
    };
    for (int frame = 0; frame < 160; ++frame) {
        for (AnimationState* s : {&every, &later}) {
            script(*s, frame);
            s->Update(1 / 30.0f);
        }
        every.ApplyLocal(everyPose);
        // Called on every frame like its counterpart, but the pose may be read only after Settle.
        later.ApplyLocalLater(laterPose);
        // Frames 0, 13, 26 and so on up to 156 are compared; on the others the postponed pose is
        // left unread.
        if (frame % 13 != 0) continue; // asked for now and then only
        later.Settle();
        for (size_t b = 0; b < everyPose.local.bones.size(); ++b) {
            // Exact equality is intended: a crossfade begun from a slightly different pose could
            // pass a tolerance.
            EXPECT_EQ(laterPose.local.bones[b].x, everyPose.local.bones[b].x) << frame;
            EXPECT_EQ(laterPose.local.bones[b].y, everyPose.local.bones[b].y) << frame;
            EXPECT_EQ(laterPose.local.bones[b].rotation, everyPose.local.bones[b].rotation) << frame;
        }
        for (size_t s = 0; s < everyPose.local.slots.size(); ++s)
            EXPECT_EQ(laterPose.local.slots[s].attachment, everyPose.local.slots[s].attachment) << frame;
    }
    // Guards against a script that no longer finishes any animation, which would leave changes
    // from inside Update untested. The count covers both states together.
    EXPECT_GT(completes, 2);
}
