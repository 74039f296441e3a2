#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/skeleton/SkeletonPose.h"

// Which animations play on which track and how far they are, independent of the frame loop:
// callers advance it with a time step and apply it to a pose. Track 0 is the base; higher
// tracks are layered over it and override only the values their animations key.
class AnimationState {
  public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr);

    // Seconds of crossfade when an animation replaces another on a track; 0 cuts.
    float defaultMix = 0.15f;

    // Replaces what the track plays (and its queue). False, changing nothing, for an unknown name.
    bool SetAnimation(int track, const std::string& name, bool loop);
    // Plays after the track's current animation finishes (a looping one: at the end of its
    // current cycle); on an empty track it starts at once.
    bool AddAnimation(int track, const std::string& name, bool loop);
    // Stops the track, fading back to what lies under it.
    void ClearTrack(int track);

    // Advances every track by `delta` seconds; raises `complete` afterwards, so handlers may
    // set new animations.
    void Update(float delta);
    // Writes the tracks over the setup pose and updates the bone world transforms.
    void Apply(SkeletonPose& pose);
    // The same without the world transforms, for a caller that needs them only when drawn.
    void ApplyLocal(SkeletonPose& pose);
    // ApplyLocal as of now, written into `pose` only when something needs it: the next Settle,
    // or any change of animation (which crossfades from what the tracks last showed). The pose
    // must outlive the state or its next Settle.
    void ApplyLocalLater(SkeletonPose& pose);
    void Settle();

    // Name of the animation playing on the track; empty when none.
    const std::string& CurrentName(int track = 0) const;
    float TrackTime(int track = 0) const;
    bool IsLooping(int track = 0) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // A non-looping animation reached its end: (track, animation name).
    Event<int, const std::string&> complete;

    const SkeletonData* data() const { return data_.get(); }

  private:
    struct Queued {
        const SkeletonAnimationData* animation;
        bool loop;
    };
    struct Track {
        const SkeletonAnimationData* animation = nullptr;
        bool loop = false;
        float time = 0;
        bool completed = false;
        std::deque<Queued> queue;
        // Crossfade from the pose the track last showed, frozen at the moment of the change.
        SkeletonLocalPose mixFrom;
        bool mixing = false;
        float mixTime = 0, mixDuration = 0;
        SkeletonLocalPose lastOutput;
        bool hasOutput = false;
    };

    // What an apply reads of a track, taken when it is asked for.
    struct Shot {
        const SkeletonAnimationData* animation;
        float time;
        bool mixing;
        float alpha;
    };

    Track* GetTrack(int track, bool create);
    void TakeShot();
    void Write(SkeletonPose& pose);
    void Start(Track& t, const SkeletonAnimationData* animation, bool loop, float time);
    float SampleTime(const Track& t) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    SkeletonLocalPose work_;
    std::vector<Shot> shot_;
    SkeletonPose* pendingPose_ = nullptr;
    std::vector<std::pair<int, const std::string*>> pendingComplete_;
};
