#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/skeleton/Matrix2x3.h"
#include "engine/skeleton/SkeletonData.h"

struct SkeletonBoneLocal {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlotLocal {
    const std::string* attachment = nullptr; // points into the shared data; null: nothing shown
    Color color = Color::white();
};

// Bone and slot values relative to their parents, the quantity animations write and blend.
struct SkeletonLocalPose {
    std::vector<SkeletonBoneLocal> bones;
    std::vector<SkeletonSlotLocal> slots;
};

// One image to draw: `matrix` maps the image's pixel rect (0..width, 0..height, y down from its
// top-left) to world units. Items come in draw order, back to front.
struct SkeletonDrawItem {
    std::string image; // asset path without extension
    Matrix2x3 matrix;
    float width = 0, height = 0;
    Color color = Color::white();
};

// Writes an animation's values at `time` (already wrapped or clamped) over `pose`: rotation and
// translation are added to the setup pose, scale multiplies it; unkeyed values are left alone.
void ApplySkeletonAnimation(const SkeletonData& data, const SkeletonAnimationData& animation, float time,
                            SkeletonLocalPose& pose);
// out = from blended towards to by alpha (rotation the short way round); attachments come from
// `to` at once, so a new face shows from the first frame of a crossfade.
void BlendSkeletonPoses(const SkeletonLocalPose& from, const SkeletonLocalPose& to, float alpha,
                        SkeletonLocalPose& out);

// A skeleton instance: its local pose, the skin in use, and bone world transforms in skeleton
// space (the skeleton's origin, before the object's transform).
class SkeletonPose {
  public:
    SkeletonPose() = default;
    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

    const SkeletonData* data() const { return data_.get(); }

    SkeletonLocalPose local;
    void SetToSetupPose();
    // The setup pose's values, for blending and tests.
    const SkeletonLocalPose& setup() const { return setup_; }

    // Attachments are looked up in this skin first, then in "default". Null: "default" only.
    void SetSkin(const SkeletonSkinData* skin) { skin_ = skin; }
    const SkeletonSkinData* skin() const { return skin_; }
    const SkeletonAttachmentData* ResolvedAttachment(int slot) const;

    void UpdateWorldTransforms();
    const std::vector<Matrix2x3>& world() const { return world_; }
    const Matrix2x3& BoneWorld(int bone) const { return world_[bone]; }

    // Fills `out` (reusing its storage) with the visible attachments under `root`.
    void BuildDrawItems(const Matrix2x3& root, Color tint, std::vector<SkeletonDrawItem>& out) const;

  private:
    std::shared_ptr<const SkeletonData> data_;
    const SkeletonSkinData* skin_ = nullptr;
    SkeletonLocalPose setup_;
    std::vector<Matrix2x3> world_;
};
