/*
 * Ties an AnimationState and a SkeletonPose to a scene object. Update advances the state,
 * LateUpdate records what to show through Refresh, and BuildPending makes the draw items from that
 * record when they are needed. EnsureLoaded runs ahead of these steps, so a changed data path
 * takes hold at the next frame or call.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

void SkeletonAnimation::EnsureLoaded() {
    if (loaded_ && loadedPath_ == skeletonDataPath) return;
    loaded_ = true;
    // Recorded before loading, so a path that yields no data isn't tried again until it changes.
    loadedPath_ = skeletonDataPath;
    std::shared_ptr<const SkeletonData> data;
    if (!skeletonDataPath.empty()) data = SkeletonData::Load(skeletonDataPath);
    pose_ = SkeletonPose(data);
    state_ = AnimationState(data);
    // The assignment above replaced the state along with its event, so the handler is added again.
    state_.complete.Add({this, &SkeletonAnimation::OnStateComplete});
    // A skin belongs to its data, so it is found again by name; a name the new data lacks is
    // forgotten.
    const SkeletonSkinData* skin = data && !skinName_.empty() ? data->FindSkin(skinName_) : nullptr;
    if (!skin) skinName_.clear();
    pose_.SetSkin(skin);
    drawItems_.clear();
    pending_ = false;
}

bool SkeletonAnimation::WarnOnce(const std::string& kind, const std::string& name) {
    // The line break keeps kind and name apart in the key. A repeat inserts nothing, so a bad call
    // made every frame logs once.
    if (!warned_.insert(kind + '\n' + name).second) return false;
    Log::Warning("[Skeleton] unknown " + kind + " \"" + name + "\" in " +
                 (skeletonDataPath.empty() ? std::string("(no skeleton data)") : skeletonDataPath) + " on " +
                 gameObject().name());
    return true;
}

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    EnsureLoaded();
    // Copied before each change because the state reads it when a fade starts.
    state_.defaultMix = defaultMix;
    if (state_.SetAnimation(track, name, loop)) return true;
    WarnOnce("animation", name);
    return false;
}

bool SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop) {
    EnsureLoaded();
    state_.defaultMix = defaultMix;
    if (state_.AddAnimation(track, name, loop)) return true;
    WarnOnce("animation", name);
    return false;
}

void SkeletonAnimation::ClearTrack(int track) {
    EnsureLoaded();
    state_.defaultMix = defaultMix;
    state_.ClearTrack(track);
}

bool SkeletonAnimation::SetSkin(const std::string& name) {
    EnsureLoaded();
    const SkeletonSkinData* skin = data() ? data()->FindSkin(name) : nullptr;
    if (!skin) {
        WarnOnce("skin", name);
        return false;
    }
    BuildPending(); // the list of the last refresh shows the skin it had
    skinName_ = name;
    pose_.SetSkin(skin);
    return true;
}

const std::string& SkeletonAnimation::CurrentAnimationName(int track) const {
    return state_.CurrentName(track);
}

void SkeletonAnimation::OnStateComplete(int track, const std::string& name) {
    complete.Invoke(track, name);
}

Matrix2x3 SkeletonAnimation::RootMatrix() const {
    const Transform& t = transform();
    Vector3 p = t.position();
    Vector3 s = t.lossyScale();
    // flipX mirrors about the object's own vertical axis: a scale of 2 becomes -2.
    return Matrix2x3::TRS(p.x, p.y, t.eulerAngles().z, flipX ? -s.x : s.x, s.y);
}

void SkeletonAnimation::Refresh() {
    EnsureLoaded();
    state_.ApplyLocalLater(pose_);
    // Root and colour are copied now, so the items match this moment even if built later.
    pendingRoot_ = RootMatrix();
    pendingColor_ = color;
    pending_ = true;
}

void SkeletonAnimation::BuildPending() const {
    if (!pending_) return;
    pending_ = false;
    state_.Settle();
    // Needed even when Settle finds nothing to do: a change of animation may have settled the pose
    // already, which writes only its local values.
    pose_.UpdateWorldTransforms();
    pose_.BuildDrawItems(pendingRoot_, pendingColor_, drawItems_);
}

void SkeletonAnimation::Awake() {
    EnsureLoaded();
}

void SkeletonAnimation::Update() {
    EnsureLoaded();
    // A timeScale of zero freezes the animation, and so does a negative one, since the state
    // ignores steps that aren't positive.
    state_.Update(Time::deltaTime() * timeScale);
}

void SkeletonAnimation::LateUpdate() {
    Refresh();
}
