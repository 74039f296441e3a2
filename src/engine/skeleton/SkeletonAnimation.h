#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonPose.h"

// Plays a skeleton on its object. Update advances the animations by the scaled frame time (so
// they freeze while the game is paused); LateUpdate poses the bones and rebuilds DrawItems()
// from the object's transform, which a renderer draws. The pose, the bones' world transforms and
// the draw list are worked out when first needed, from what LateUpdate took (a headless run
// needs only the poses that a change of animation crossfades from). The data loads on first use, so
// `skeletonDataPath` may be set right after AddComponent.
class SkeletonAnimation : public Component {
  public:
    SkeletonAnimation() = default;
    explicit SkeletonAnimation(std::string dataPath) : skeletonDataPath(std::move(dataPath)) {}

    // Resource path without extension, e.g. "skeleton/character"; changing it reloads and clears the tracks.
    std::string skeletonDataPath;
    float timeScale = 1;
    bool flipX = false;           // mirrors the skeleton horizontally about the object's origin
    float defaultMix = 0.15f;     // crossfade seconds between animations on a track
    Color color = Color::white(); // tints every attachment (alpha fades the whole character)

    // False for an unknown name, which is logged once and leaves the track as it was.
    bool SetAnimation(int track, const std::string& name, bool loop);
    bool AddAnimation(int track, const std::string& name, bool loop);
    void ClearTrack(int track);
    // Unknown skins are logged once and the current skin stays.
    bool SetSkin(const std::string& name);
    const std::string& skinName() const { return skinName_; }
    const std::string& CurrentAnimationName(int track = 0) const;

    // A non-looping animation reached its end: (track, animation name).
    Event<int, const std::string&> complete;

    // Back to front, in world units; refreshed every LateUpdate.
    const std::vector<SkeletonDrawItem>& DrawItems() const {
        BuildPending();
        return drawItems_;
    }
    // Poses the skeleton and rebuilds DrawItems() now, outside the frame's own refresh.
    void Refresh();
    // Skeleton space to world: position, z rotation, lossy scale and the flip.
    Matrix2x3 RootMatrix() const;

    const SkeletonData* data() const { return pose_.data(); }
    const SkeletonPose& pose() const {
        BuildPending();
        return pose_;
    }
    AnimationState& state() { return state_; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void EnsureLoaded();
    // The world transforms and draw list of the last refresh, if not built yet.
    void BuildPending() const;
    void OnStateComplete(int track, const std::string& name);
    bool WarnOnce(const std::string& kind, const std::string& name);

    std::string loadedPath_;
    bool loaded_ = false;
    mutable SkeletonPose pose_;
    mutable AnimationState state_;
    std::string skinName_;
    std::set<std::string> warned_;
    mutable std::vector<SkeletonDrawItem> drawItems_;
    // What the last refresh took for the draw list, and whether it is still to be built.
    Matrix2x3 pendingRoot_;
    Color pendingColor_ = Color::white();
    mutable bool pending_ = false;
};
