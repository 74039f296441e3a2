/*
 * Turns key data into bone matrices and a list of images to draw. A SkeletonPose starts from a
 * copy of the setup pose; ApplySkeletonAnimation overwrites the keyed values of a local pose, and
 * BlendSkeletonPoses mixes two of them for a crossfade. UpdateWorldTransforms then has to run
 * before BuildDrawItems, which reads the stored matrices and does not refresh them. Attachment
 * names in a pose are pointers into the skeleton data, so a local pose must not outlive that data.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace {
// Index of the key a timeline is in at `time` (the last key at or before it), or -1 before the first.
template <class Keys> int KeyBefore(const Keys& keys, float time) {
    // Finds the first key later than `time` and steps back one. With keys at 0, 0.5 and 1, time
    // 0.5 finds index 2 and returns 1, so a key takes effect exactly at its own time.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Eased fraction between key i and key i+1; -1 when `time` is not between two keys.
template <class Keys> float Fraction(const Keys& keys, int i, float time) {
    if (i < 0 || i + 1 >= static_cast<int>(keys.size())) return -1;
    float span = keys[i + 1].time - keys[i].time;
    // Two keys at the same time would otherwise divide by zero.
    if (span <= 0) return 1;
    return keys[i].curve.Evaluate((time - keys[i].time) / span);
}

// Needs at least one key, which the caller checks. Before the first key its value holds: with keys
// at 0.2 and 0.6, time 0.1 gives the fraction -0.25, which Evaluate turns into 0. After the last
// key, that key's value holds.
Vector2 SampleBone(const SkeletonBoneTimeline& tl, float time) {
    auto& keys = tl.keys;
    int i = std::max(KeyBefore(keys, time), 0);
    float f = Fraction(keys, i, time);
    if (f < 0) return {keys[i].x, keys[i].y};
    auto& a = keys[i];
    auto& b = keys[i + 1];
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

Color SampleColor(const SkeletonColorTimeline& tl, float time) {
    auto& keys = tl.keys;
    int i = std::max(KeyBefore(keys, time), 0);
    float f = Fraction(keys, i, time);
    if (f < 0) return keys[i].color;
    return Color::Lerp(keys[i].color, keys[i + 1].color, f);
}

// Wraps an angle into -180 up to but not including 180. Going from 350 to 10 degrees differs by
// -340, which becomes 20, so a blend turns forward by 20 instead of back by 340.
float ShortAngle(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its input, so negative results are moved up into 0..360 first.
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}
} // namespace

void ApplySkeletonAnimation(const SkeletonData& data, const SkeletonAnimationData& animation, float time,
                            SkeletonLocalPose& pose) {
    for (auto& tl : animation.bones) {
        if (tl.keys.empty() || tl.bone >= static_cast<int>(pose.bones.size())) continue;
        const SkeletonBoneData& setup = data.bones[tl.bone];
        SkeletonBoneLocal& bone = pose.bones[tl.bone];
        Vector2 v = SampleBone(tl, time);
        switch (tl.kind) {
        case SkeletonBoneTimeline::Kind::Rotate:
            // Written from the setup value rather than added to the current one, so applying an
            // animation repeatedly does not accumulate.
            bone.rotation = setup.rotation + v.x;
            break;
        case SkeletonBoneTimeline::Kind::Translate:
            bone.x = setup.x + v.x, bone.y = setup.y + v.y;
            break;
        case SkeletonBoneTimeline::Kind::Scale:
            bone.scaleX = setup.scaleX * v.x, bone.scaleY = setup.scaleY * v.y;
            break;
        }
    }
    for (auto& tl : animation.attachments) {
        if (tl.keys.empty() || tl.slot >= static_cast<int>(pose.slots.size())) continue;
        // Attachment swaps are stepped by nature; before the first key the first one holds.
        int i = std::max(KeyBefore(tl.keys, time), 0);
        const std::string& name = tl.keys[i].name;
        // Points at the name inside the animation's key, so no string is copied.
        pose.slots[tl.slot].attachment = name.empty() ? nullptr : &name;
    }
    for (auto& tl : animation.colors) {
        if (tl.keys.empty() || tl.slot >= static_cast<int>(pose.slots.size())) continue;
        pose.slots[tl.slot].color = SampleColor(tl, time);
    }
}

void BlendSkeletonPoses(const SkeletonLocalPose& from, const SkeletonLocalPose& to, float alpha,
                        SkeletonLocalPose& out) {
    // Poses of different sizes are blended over their common part, and `out` is cut to that size.
    size_t nb = std::min(from.bones.size(), to.bones.size());
    size_t ns = std::min(from.slots.size(), to.slots.size());
    out.bones.resize(nb);
    out.slots.resize(ns);
    for (size_t i = 0; i < nb; ++i) {
        const auto& a = from.bones[i];
        const auto& b = to.bones[i];
        out.bones[i] = {a.x + (b.x - a.x) * alpha, a.y + (b.y - a.y) * alpha,
                        a.rotation + ShortAngle(b.rotation - a.rotation) * alpha,
                        a.scaleX + (b.scaleX - a.scaleX) * alpha, a.scaleY + (b.scaleY - a.scaleY) * alpha};
    }
    for (size_t i = 0; i < ns; ++i)
        out.slots[i] = {to.slots[i].attachment, Color::Lerp(from.slots[i].color, to.slots[i].color, alpha)};
}

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Without data the pose stays empty, and the methods below check for that.
    if (!data_) return;
    for (auto& b : data_->bones)
        setup_.bones.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
    for (auto& s : data_->slots)
        setup_.slots.push_back({s.attachment.empty() ? nullptr : &s.attachment, s.color});
    world_.assign(data_->bones.size(), Matrix2x3::Identity());
    SetToSetupPose();
    UpdateWorldTransforms();
}

// Animations leave unkeyed values alone, so without this reset they would keep what an earlier
// animation wrote.
void SkeletonPose::SetToSetupPose() {
    local = setup_;
}

// The fallback works per attachment, so a skin needs to hold only the pieces that differ from
// "default".
const SkeletonAttachmentData* SkeletonPose::ResolvedAttachment(int slot) const {
    if (!data_ || slot < 0 || slot >= static_cast<int>(local.slots.size())) return nullptr;
    const std::string* name = local.slots[slot].attachment;
    if (!name) return nullptr;
    if (skin_)
        if (auto* a = skin_->Find(slot, *name)) return a;
    if (auto* def = data_->DefaultSkin()) return def->Find(slot, *name);
    return nullptr;
}

void SkeletonPose::UpdateWorldTransforms() {
    if (!data_) return;
    for (size_t i = 0; i < data_->bones.size() && i < local.bones.size(); ++i) {
        const auto& l = local.bones[i];
        Matrix2x3 m = Matrix2x3::TRS(l.x, l.y, l.rotation, l.scaleX, l.scaleY);
        int parent = data_->bones[i].parent;
        // The parent's matrix is already final because parents have smaller indices.
        world_[i] = parent >= 0 ? world_[parent] * m : m;
    }
}

void SkeletonPose::BuildDrawItems(const Matrix2x3& root, Color tint,
                                  std::vector<SkeletonDrawItem>& out) const {
    size_t n = 0;
    if (data_) {
        for (size_t s = 0; s < local.slots.size(); ++s) {
            const SkeletonAttachmentData* a = ResolvedAttachment(static_cast<int>(s));
            if (!a) continue;
            Color color = tint * local.slots[s].color;
            // Fully transparent slots take no place in the list.
            if (color.a <= 0) continue;
            if (n == out.size()) out.emplace_back();
            SkeletonDrawItem& item = out[n++];
            item.image = a->image; // reuses the string's storage frame after frame
            // Read from right to left: image pixels to bone, bone to skeleton, skeleton to world.
            item.matrix = root * world_[data_->slots[s].bone] * a->local;
            item.width = a->width;
            item.height = a->height;
            item.color = color;
        }
    }
    // Drops items left over from a longer previous list, or all of them when there is no data.
    out.resize(n);
}
