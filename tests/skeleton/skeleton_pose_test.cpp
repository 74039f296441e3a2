/*
 * Checks bone maths, draw items, skins and the JSON loader without an engine or any asset file.
 * Text becomes SkeletonData, an AnimationState advances by Update and writes into a SkeletonPose
 * by Apply, and BuildDrawItems turns that pose into a list of images with matrices. The order
 * matters: a time change shows in the items only after both Apply and a new build. The last two
 * tests feed the loader damaged text and follow the result through the same path.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonPose.h"
#include "skeleton/skeleton_fixture.h"

namespace {
std::shared_ptr<const SkeletonData> Fixture() {
    return SkeletonData::FromText(kFixtureSkeleton, "fixture");
}

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// Returns the first match or null when the image is not drawn. The pointer aims into the list and
// must not be used after the list is rebuilt.
const SkeletonDrawItem* ItemFor(const std::vector<SkeletonDrawItem>& items, const std::string& image) {
    for (auto& i : items)
        if (i.image == image) return &i;
    return nullptr;
}
} // namespace

TEST(SkeletonPose, ParentRotationAndScaleComposeDownTheChain) {
    SkeletonPose pose(Fixture());
    const SkeletonData& d = *pose.data();
    const Matrix2x3& arm = pose.BoneWorld(d.FindBone("arm"));
    const Matrix2x3& hand = pose.BoneWorld(d.FindBone("hand"));
    // 10 pixels at 10 per unit are 1 unit, and the root's scale makes it 2.
    ExpectNear(arm.Translation(), {2, 0}, "arm sits one unit out, doubled by the root");
    // One unit along the arm points up after the turn and doubles to (0, 2), which is added to the
    // arm's (2, 0).
    ExpectNear(hand.Translation(), {2, 2}, "the arm's 90 degrees carry the hand upwards");
    // One unit becomes 2 by the hand's scale and 4 by the root's, so y goes from 2 to 6.
    ExpectNear(hand.Apply({1, 0}), {2, 6}, "the hand's own 2x stretch runs along the rotated arm");
    ExpectNear(hand.Apply({0, 1}), {0, 2}, "its y axis turned to -x, doubled only by the root");
}

TEST(SkeletonPose, DrawItemsMapImagePixelsThroughTheBoneInSlotOrder) {
    SkeletonPose pose(Fixture());
    std::vector<SkeletonDrawItem> items;
    // The matrix passed in places the whole skeleton, so every expected x below is 10 more than in
    // bone space.
    pose.BuildDrawItems(Matrix2x3::Translate(10, 0), Color::white(), items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].image, "img/arm");
    EXPECT_EQ(items[1].image, "img/hand");
    const Matrix2x3& m = items[0].matrix;
    ExpectNear(m.Apply({0, 10}), {12, 0}, "the pivot pixel lands on the bone");
    // 40 pixels are 4 units, doubled to 8 by the root and turned upwards by the arm.
    ExpectNear(m.Apply({40, 10}), {12, 8}, "the far edge lies along the bone");
    // The top row is 10 pixels, or 1 unit, above the pivot. The bone's +y points to -x, and the
    // root doubles the step, so x goes from 12 to 10.
    ExpectNear(m.Apply({0, 0}), {10, 0}, "image rows run downwards, so the top row is on the +y side");
    EXPECT_FLOAT_EQ(items[0].width, 40);
    EXPECT_NEAR(items[1].color.a, 128 / 255.0f, 1e-3f) << "slot colour reaches the item";
}

TEST(SkeletonPose, NamedSkinOverridesDefaultAndAttachmentKeysSwapAndHide) {
    auto data = Fixture();
    SkeletonPose pose(data);
    AnimationState state(data);
    std::vector<SkeletonDrawItem> items;

    pose.SetSkin(data->FindSkin("red"));
    state.Apply(pose);
    pose.BuildDrawItems({}, Color::white(), items);
    EXPECT_TRUE(ItemFor(items, "img/hand_red")) << "the skin's own attachment wins";
    EXPECT_TRUE(ItemFor(items, "img/arm")) << "what the skin lacks comes from default";

    // Without a mix time the new animation takes over at once, so the expected images do not
    // depend on a fade.
    state.defaultMix = 0;
    ASSERT_TRUE(state.SetAnimation(0, "blink", false));
    // The keys are at 0, 0.5 and 0.75, and each holds until the next. The case at 0.5 proves that
    // a key counts from its exact time. The "red" skin has no "h2", so the open hand comes from
    // the default skin.
    struct Case {
        float time;
        const char* hand; // nullptr: hidden
    } cases[] = {{0.25f, "img/hand_red"}, {0.5f, "img/hand_open"}, {0.7f, "img/hand_open"}, {0.8f, nullptr}};
    float now = 0;
    for (auto& c : cases) {
        // Update takes elapsed time, not a position, so only the step from the previous case is
        // passed.
        state.Update(c.time - now);
        now = c.time;
        state.Apply(pose);
        pose.BuildDrawItems({}, Color::white(), items);
        if (c.hand) {
            EXPECT_TRUE(ItemFor(items, c.hand)) << "at " << c.time;
        } else {
            // The arm is the one item left.
            EXPECT_EQ(items.size(), 1u) << "hidden at " << c.time;
        }
    }
    // Leaving the animation restores the setup attachment.
    state.SetAnimation(0, "lin", true);
    state.Apply(pose);
    pose.BuildDrawItems({}, Color::white(), items);
    EXPECT_TRUE(ItemFor(items, "img/hand_red"));
}

TEST(SkeletonData, BrokenTextLogsOneErrorAndGivesAnEmptySkeleton) {
    // Covers no text, text cut short, and valid JSON whose top level is not an object.
    for (const char* text : {"", "{ \"bones\": [", "[1, 2]", "null"}) {
        LogCapture log;
        auto data = SkeletonData::FromText(text, "skeleton/broken_one");
        // Even a failed load gives an object, so callers test Empty() rather than the pointer.
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->Empty()) << text;
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "skeleton/broken_one")) << text;
        // An empty skeleton has to pass through pose, state and drawing like any other.
        SkeletonPose pose(data);
        AnimationState state(data);
        EXPECT_FALSE(state.SetAnimation(0, "idle", true));
        state.Update(0.1f);
        state.Apply(pose);
        std::vector<SkeletonDrawItem> items;
        pose.BuildDrawItems({}, Color::white(), items);
        EXPECT_TRUE(items.empty());
    }
}

TEST(SkeletonData, AuthoringSlipsAreSkippedWithAWarningAndTheRestLoads) {
    // Mixes bad references, a repeated bone name, wrong value types and an image without a size,
    // with enough valid entries between them to show what survives.
    const char* text = R"({
      "bones": [{"name": "root"}, {"name": "a", "parent": "nobody"}, {"name": "root"}, {"name": "b", "parent": "root", "x": "oops"}],
      "slots": [{"name": "s", "bone": "b", "attachment": "x"}, {"name": "t", "bone": "ghost"}],
      "skins": {"default": {"s": {"x": {"image": "img/x", "width": 2, "height": 2}, "nosize": {"image": "img/y"}},
                            "ghost_slot": {}}},
      "animations": {"go": {"bones": {"ghost": {"rotate": [{"time": 0, "value": 1}]},
                                      "b": {"rotate": "not a list", "translate": [{"time": 1, "x": 5}]}}}}
    })";
    LogCapture log;
    auto data = SkeletonData::FromText(text, "slips");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_GE(log.CountLevel(LogLevel::Warning), 5);
    // The second "root" is dropped without leaving a gap, which is why b has index 2 below.
    ASSERT_EQ(data->bones.size(), 3u) << "root, a (as a root) and b";
    EXPECT_EQ(data->bones[1].parent, -1);
    EXPECT_FLOAT_EQ(data->bones[2].x, 0) << "a mistyped number keeps its default";
    ASSERT_EQ(data->slots.size(), 1u);
    EXPECT_TRUE(data->DefaultSkin()->Find(0, "x"));
    EXPECT_FALSE(data->DefaultSkin()->Find(0, "nosize"));
    ASSERT_TRUE(data->FindAnimation("go"));
    // The duration comes from the translate key at 1 s, the one usable track left.
    EXPECT_FLOAT_EQ(data->FindAnimation("go")->duration, 1);
}
