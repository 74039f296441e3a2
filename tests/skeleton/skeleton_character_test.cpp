/*
 * Checks the data of the character skeleton: that it loads without warnings, has the animations,
 * skins and images it needs, and moves as the tests expect. Each test loads it through
 * Character(), and two of them sample single moments through PoseAt() and compare the results bone
 * by bone. Bone and slot indices come from the same SkeletonData that built the poses, so only
 * poses of one loaded skeleton may be compared by index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/AnimationState.h"

namespace {
const char* kAnimations[] = {"idle", "run_tarvin", "die", "wait", "dance_1"};
const char* kParts[] = {"leg_left", "leg_right", "arm_left", "arm_right", "body", "head", "accessory"};

// Clearing the cache first makes this a real load, so its warnings land in the caller's LogCapture
// even if an earlier test already loaded the skeleton.
std::shared_ptr<const SkeletonData> Character() {
    SkeletonData::ClearCache();
    return SkeletonData::Load("skeleton/character");
}

// Builds a new pose and state per call, so nothing sampled earlier can mix into the result; a zero
// mix time keeps the setup pose from blending in as well.
SkeletonLocalPose PoseAt(const std::shared_ptr<const SkeletonData>& data, const std::string& anim,
                         float time) {
    SkeletonPose pose(data);
    AnimationState state(data);
    state.defaultMix = 0;
    // Not looped, because at time == duration a looping track could wrap to the start and the seam
    // check would compare the first frame with itself.
    state.SetAnimation(0, anim, false);
    state.Update(time);
    state.Apply(pose);
    return pose.local;
}
} // namespace

TEST(CharacterSkeleton, LoadsCleanlyWithEveryAnimationSkinAndImage) {
    LogCapture log;
    auto data = Character();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0);
    ASSERT_FALSE(data->Empty());
    for (const char* name : kAnimations) {
        auto* a = data->FindAnimation(name);
        ASSERT_TRUE(a) << name;
        EXPECT_GE(a->duration, 0.5f) << name;
        EXPECT_LE(a->duration, 2.5f) << name;
    }
    std::set<std::string> skinImages;
    for (int level = 0; level < 5; ++level) {
        std::string name = "B" + std::to_string(level);
        auto* skin = data->FindSkin(name);
        ASSERT_TRUE(skin) << name;
        for (const char* part : kParts) {
            // An attachment is looked up by slot index and by a name equal to the slot's own name.
            auto* a = skin->Find(data->FindSlot(part), part);
            ASSERT_TRUE(a) << name << " lacks " << part;
            // insert() reports false for an image already seen, so 5 skins with 7 parts each must
            // give 35 different images.
            EXPECT_TRUE(skinImages.insert(a->image).second) << a->image << " is shared by two skins";
        }
    }
    for (auto& skin : data->skins)
        for (auto& slot : skin.slots)
            for (auto& [attachment, a] : slot)
                EXPECT_TRUE(Resources::Resolve(a.image, {".svg", ".png"}))
                    << skin.name << "/" << attachment << ": " << a.image;
}

TEST(CharacterSkeleton, LoopsAreSeamlessAndTheFallEndsOnTheGround) {
    auto data = Character();
    for (const char* name : {"idle", "run_tarvin", "dance_1", "wait"}) {
        float duration = data->FindAnimation(name)->duration;
        auto first = PoseAt(data, name, 0), last = PoseAt(data, name, duration);
        for (size_t b = 0; b < first.bones.size(); ++b) {
            const auto &p = first.bones[b], &q = last.bones[b];
            // Absolute differences are summed so that opposite errors cannot cancel out.
            float diff = std::fabs(p.x - q.x) + std::fabs(p.y - q.y) + std::fabs(p.rotation - q.rotation) +
                         std::fabs(p.scaleX - q.scaleX) + std::fabs(p.scaleY - q.scaleY);
            EXPECT_LT(diff, 1e-4f) << name << " bone " << data->bones[b].name;
        }
    }
    auto end = PoseAt(data, "die", data->FindAnimation("die")->duration);
    // The absolute value accepts a fall to either side.
    EXPECT_GT(std::fabs(end.bones[data->FindBone("base")].rotation), 60) << "lies down at the end";
    EXPECT_EQ(*end.slots[data->FindSlot("eyes")].attachment, "eyes_hurt");
}

TEST(CharacterSkeleton, TheHurtFaceChangesOnlyTheFace) {
    // A hit lays it over whatever the body is doing, so it must not move a bone.
    auto data = Character();
    ASSERT_TRUE(data->FindAnimation("hurt"));
    auto hurt = PoseAt(data, "hurt", 0.2f);
    EXPECT_EQ(*hurt.slots[data->FindSlot("eyes")].attachment, "eyes_hurt");
    EXPECT_EQ(*hurt.slots[data->FindSlot("mouth")].attachment, "mouth_sad");
    const SkeletonLocalPose rest = SkeletonPose(data).local;
    for (size_t b = 0; b < rest.bones.size(); ++b) {
        // Exact comparison is meant here: a bone without keys must keep its setup value unchanged.
        EXPECT_EQ(hurt.bones[b].rotation, rest.bones[b].rotation) << data->bones[b].name;
        EXPECT_EQ(hurt.bones[b].x, rest.bones[b].x) << data->bones[b].name;
        EXPECT_EQ(hurt.bones[b].y, rest.bones[b].y) << data->bones[b].name;
    }
}

TEST(CharacterSkeleton, FacesLeftUntilFlippedSoTheRunFlipFacesTheWayItMoves) {
    // The game turns the run's flip on and faces left by a negative x scale.
    auto data = Character();
    SkeletonPose pose(data);
    // No animation is applied, so this is the setup pose, where a smaller x lies further left.
    float eyes = pose.BoneWorld(data->FindBone("eyes")).tx, head = pose.BoneWorld(data->FindBone("head")).tx;
    EXPECT_LT(eyes, head);
}
