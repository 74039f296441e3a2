/*
 * Runs SkeletonAnimation components on game objects inside a stepped engine and checks their
 * timing, flipping, logging, completion event and draw list. The fixture writes a small skeleton
 * into a temporary assets folder, tests create components from it with Make(), and a step of the
 * engine brings changes into the draw list. Corners() turns that list into plain points, so whole
 * transforms can be compared between components or moments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/time/Time.h"
#include "skeleton/skeleton_fixture.h"
#include "support/engine_fixture.h"

namespace {
class SkeletonComponentTest : public EngineFixture {
  protected:
    // Built after the base class has made dir_ and destroyed before it, so the search paths are
    // restored before the folder is removed.
    ScopedAssets assets{dir_.path() + "/assets"};

    void SetUp() override {
        // Cached data would outlive a test, so the cache is emptied before and after each one;
        // otherwise a skeleton loaded under the same path could come from another test's folder.
        SkeletonData::ClearCache();
        assets.Write("skel/fixture.json", kFixtureSkeleton);
        engine().Step();
    }
    void TearDown() override { SkeletonData::ClearCache(); }

    SkeletonAnimation* Make(const std::string& path, Vector3 position = {}) {
        GameObject* go = GameObject::Create("hero");
        go->transform().localPosition(position);
        return go->AddComponent<SkeletonAnimation>(path);
    }

    // Three corners fix an affine matrix completely, so the fourth is left out. Each item adds
    // three points in draw order, and front() is therefore the (0, 0) corner of the first item.
    static std::vector<Vector2> Corners(const std::vector<SkeletonDrawItem>& items) {
        std::vector<Vector2> out;
        for (auto& i : items)
            for (Vector2 p : {Vector2{0, 0}, Vector2{i.width, 0}, Vector2{0, i.height}})
                out.push_back(i.matrix.Apply(p));
        return out;
    }
};
} // namespace

TEST_F(SkeletonComponentTest, AdvancesWithScaledFrameTimeAndFreezesWhilePaused) {
    SkeletonAnimation* skel = Make("skel/fixture");
    ASSERT_TRUE(skel->SetAnimation(0, "lin", true));
    // At 60 frames per game second, 30 frames make 0.5 s. The tolerance of 0.02 leaves room for
    // about one frame.
    engine().StepFrames(30);
    EXPECT_NEAR(skel->state().TrackTime(), 0.5f, 0.02f);
    EXPECT_EQ(skel->DrawItems().size(), 2u) << "refreshed every LateUpdate";

    float before = skel->state().TrackTime();
    auto posed = Corners(skel->DrawItems());
    // Frames still run at a zero time scale, so this shows that the track stands still because no
    // scaled time passes, not because updates stop.
    Time::timeScale(0);
    engine().StepFrames(30);
    EXPECT_FLOAT_EQ(skel->state().TrackTime(), before);
    EXPECT_EQ(Corners(skel->DrawItems()).front(), posed.front());

    Time::timeScale(1);
    // The component's own scale comes on top of the global one: 15 frames are 0.25 s, doubled to
    // 0.5 s.
    skel->timeScale = 2;
    engine().StepFrames(15);
    EXPECT_NEAR(skel->state().TrackTime(), before + 0.5f, 0.02f);
}

TEST_F(SkeletonComponentTest, FlipMirrorsAboutTheObjectAndEqualsANegativeScale) {
    SkeletonAnimation* skel = Make("skel/fixture", {3, 1, 0});
    engine().Step();
    auto normal = Corners(skel->DrawItems());
    ASSERT_FALSE(normal.empty());

    skel->flipX = true;
    engine().Step();
    auto flipped = Corners(skel->DrawItems());
    ASSERT_EQ(flipped.size(), normal.size());
    for (size_t i = 0; i < normal.size(); ++i) {
        // The mirror line is the object's x of 3, not the world origin: a corner at x = 5 has to
        // land on x = 1.
        EXPECT_NEAR(flipped[i].x - 3, -(normal[i].x - 3), 1e-4f) << i;
        EXPECT_NEAR(flipped[i].y, normal[i].y, 1e-4f) << i;
    }

    // A mirrored object (the game faces the character by its x scale) cancels the flip.
    skel->transform().localScale({-1, 1, 1});
    engine().Step();
    auto both = Corners(skel->DrawItems());
    for (size_t i = 0; i < normal.size(); ++i) {
        EXPECT_NEAR(both[i].x, normal[i].x, 1e-4f) << i;
        EXPECT_NEAR(both[i].y, normal[i].y, 1e-4f) << i;
    }
}

TEST_F(SkeletonComponentTest, UnknownAnimationOrSkinWarnsOnceAndKeepsTheCurrentOne) {
    SkeletonAnimation* skel = Make("skel/fixture");
    ASSERT_TRUE(skel->SetAnimation(0, "lin", true));
    ASSERT_TRUE(skel->SetSkin("red"));
    // The capture starts after the valid calls, so it holds only what the failing ones log.
    LogCapture log;
    // Repeating the calls with a step between them shows that neither a new call nor a new frame
    // logs the same name again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(skel->SetAnimation(0, "nope", true));
        EXPECT_FALSE(skel->SetSkin("B9"));
        engine().Step();
    }
    EXPECT_EQ(log.Count("\"nope\""), 1);
    EXPECT_EQ(log.Count("\"B9\""), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "skel/fixture"));
    EXPECT_EQ(skel->CurrentAnimationName(), "lin");
    EXPECT_EQ(skel->skinName(), "red");
    // The draw list is checked too, since the stored skin name could be right while the wrong
    // image is drawn.
    bool redHand = false;
    for (auto& item : skel->DrawItems())
        redHand |= item.image == "img/hand_red";
    EXPECT_TRUE(redHand);
}

TEST_F(SkeletonComponentTest, BrokenOrMissingDataLogsOnceAndDrawsNothing) {
    // The JSON stops in the middle of a bone, so parsing fails although the file exists.
    assets.Write("skel/broken.json", "{\"bones\": [ {\"name\": ");
    LogCapture log;
    SkeletonAnimation* broken = Make("skel/broken");
    SkeletonAnimation* again = Make("skel/broken");
    SkeletonAnimation* missing = Make("skel/not_there");
    for (auto* s : {broken, again, missing}) {
        EXPECT_FALSE(s->SetAnimation(0, "idle", true));
        EXPECT_FALSE(s->SetSkin("B0"));
    }
    engine().StepFrames(3);
    // Makes 5: one load error, which the second component does not repeat, plus warnings for
    // "idle" and "B0" from each of the two components.
    EXPECT_EQ(log.Count("skel/broken"), 1 + 2 * 2)
        << "one error for the shared file, then one warning per name and object";
    // One error per path, for the broken file and for the missing one.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "skel/not_there"));
    for (auto* s : {broken, again, missing})
        EXPECT_TRUE(s->DrawItems().empty());
}

TEST_F(SkeletonComponentTest, CompleteFiresOnceWhenAOneShotEnds) {
    SkeletonAnimation* skel = Make("skel/fixture");
    int completed = 0;
    skel->complete.Add({this, [&](int track, const std::string& name) {
                            EXPECT_EQ(track, 0);
                            EXPECT_EQ(name, "step");
                            ++completed;
                        }});
    skel->SetAnimation(0, "step", false);
    // The last key of "step" is at 2 s, so 1.9 s stops just short of the end and the following
    // second passes it.
    engine().StepSeconds(1.9);
    EXPECT_EQ(completed, 0);
    engine().StepSeconds(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(skel->CurrentAnimationName(), "step") << "it holds its last frame";
}

// The draw list is built only when asked for, yet it is the one of the frame's refresh: moving,
// tinting, flipping or reskinning the object afterwards shows from the next refresh on.
TEST_F(SkeletonComponentTest, DrawListAskedForLateIsTheOneOfTheRefresh) {
    // Two equal components run side by side: early is read right after the refresh, while late is
    // not read until its object has been changed.
    SkeletonAnimation* late = Make("skel/fixture", {1, 2, 0});
    SkeletonAnimation* early = Make("skel/fixture", {1, 2, 0});
    for (SkeletonAnimation* s : {late, early})
        ASSERT_TRUE(s->SetAnimation(0, "lin", true));
    engine().StepFrames(10);
    const auto posed = Corners(early->DrawItems());
    const Color tint = early->DrawItems().back().color;
    const Matrix2x3 hand = early->pose().BoneWorld(early->data()->FindBone("hand"));

    // Position, tint, flip and skin all change here without a step, so none of them may reach the
    // list read below.
    late->transform().localPosition({5, -3, 0});
    late->color = Color{1, 0, 0, 0.5f};
    late->flipX = true;
    ASSERT_TRUE(late->SetSkin("red"));
    EXPECT_EQ(Corners(late->DrawItems()), posed);
    EXPECT_EQ(late->DrawItems().back().color.a, tint.a);
    EXPECT_EQ(late->DrawItems().back().image, early->DrawItems().back().image) << "the skin it had";
    // The bone matrices are held to the same rule as the draw list, so reading them late must not
    // move them either.
    const Matrix2x3 lateHand = late->pose().BoneWorld(late->data()->FindBone("hand"));
    EXPECT_EQ(lateHand.tx, hand.tx);
    EXPECT_EQ(lateHand.ty, hand.ty);

    engine().Step();
    // Both tracks advance by the same frame, so a difference can only come from the changes made
    // to late.
    EXPECT_NE(Corners(late->DrawItems()), Corners(early->DrawItems())) << "the next refresh shows the change";
    EXPECT_EQ(late->DrawItems().back().color.a, early->DrawItems().back().color.a * 0.5f);
}
