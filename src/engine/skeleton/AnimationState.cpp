/*
 * Plays skeleton animations on layered tracks: Update moves the clocks, and the Apply family turns
 * them into a pose. That work has two halves, TakeShot copying what a pose needs from the tracks
 * and Write working it out from the copy, so ApplyLocalLater can do the first at once and leave
 * the second to Settle. Changes of animation go through Start, which fades from the lastOutput
 * that Write stores.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace {
// CurrentName returns this by reference, so it has to outlive the call.
const std::string kNone;
constexpr int kMaxTracks = 8;
} // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::Track* AnimationState::GetTrack(int track, bool create) {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    if (track >= static_cast<int>(tracks_.size())) {
        if (!create) return nullptr;
        // Asking for track 2 first also creates 0 and 1, which stay empty. Growing the vector may
        // move the tracks, so no Track pointer or reference may be held across this.
        tracks_.resize(track + 1);
    }
    return &tracks_[track];
}

void AnimationState::Start(Track& t, const SkeletonAnimationData* animation, bool loop, float time) {
    Settle(); // the crossfade starts from what the track showed
    // A track that has shown nothing yet has no pose to fade from, so its first animation cuts in.
    t.mixing = t.hasOutput && defaultMix > 0;
    if (t.mixing) {
        // Mid-fade, lastOutput is the blended pose, so interrupting a fade causes no jump.
        t.mixFrom = t.lastOutput;
        t.mixTime = 0;
        t.mixDuration = defaultMix;
    }
    t.animation = animation;
    t.loop = loop;
    t.time = time;
    t.completed = false;
}

bool AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* anim = data_ ? data_->FindAnimation(name) : nullptr;
    // The name is looked up first, so an unknown one creates no track.
    Track* t = anim ? GetTrack(track, true) : nullptr;
    if (!t) return false;
    t->queue.clear();
    Start(*t, anim, loop, 0);
    return true;
}

bool AnimationState::AddAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* anim = data_ ? data_->FindAnimation(name) : nullptr;
    Track* t = anim ? GetTrack(track, true) : nullptr;
    if (!t) return false;
    if (!t->animation)
        Start(*t, anim, loop, 0);
    else
        t->queue.push_back({anim, loop});
    return true;
}

void AnimationState::ClearTrack(int track) {
    Track* t = GetTrack(track, false);
    // Without this, clearing a track that is already fading out would start its fade again.
    if (!t || !t->animation) return;
    t->queue.clear();
    Start(*t, nullptr, false, 0);
}

void AnimationState::Update(float delta) {
    // Negated so that NaN returns too; added to a clock, it would stay there.
    if (!(delta > 0)) return; // paused, or a bad step
    for (int i = 0; i < trackCount(); ++i) {
        Track& t = tracks_[i];
        if (t.mixing) {
            t.mixTime += delta;
            if (t.mixTime >= t.mixDuration) t.mixing = false;
        }
        if (!t.animation) continue;
        t.time += delta;
        float duration = t.animation->duration;
        if (!t.loop) {
            if (!t.completed && t.time >= duration) {
                t.completed = true;
                pendingComplete_.emplace_back(i, &t.animation->name);
                // The time past the end goes to the next animation: at duration 1, a clock going
                // from 0.95 to 1.05 starts it at 0.05.
                float overflow = t.time - duration;
                t.time = duration; // holds the last frame
                if (!t.queue.empty()) {
                    Queued next = t.queue.front();
                    t.queue.pop_front();
                    Start(t, next.animation, next.loop, overflow);
                }
            }
        } else if (t.time >= duration) {
            // Kept inside one cycle so precision holds over hours of play.
            t.time = duration > 0 ? std::fmod(t.time, duration) : 0;
            if (!t.queue.empty()) {
                Queued next = t.queue.front();
                t.queue.pop_front();
                Start(t, next.animation, next.loop, t.time);
            }
        }
    }
    if (pendingComplete_.empty()) return;
    // Names point into the shared data, so they outlive any change a handler makes.
    auto done = std::move(pendingComplete_);
    pendingComplete_.clear();
    // By now the loop over the tracks is over, so a handler that adds a track can't invalidate the
    // reference that loop holds.
    for (auto& [track, name] : done)
        complete.Invoke(track, *name);
}

// A finished track's clock keeps growing with each Update, so min holds it on the last frame. A
// zero duration returns early, as fmod by zero gives NaN.
float AnimationState::SampleTime(const Track& t) const {
    float duration = t.animation ? t.animation->duration : 0;
    if (duration <= 0) return 0;
    return t.loop ? std::fmod(t.time, duration) : std::min(t.time, duration);
}

void AnimationState::Apply(SkeletonPose& pose) {
    ApplyLocal(pose);
    pose.UpdateWorldTransforms();
}

void AnimationState::ApplyLocal(SkeletonPose& pose) {
    // The pending pose must be written before TakeShot replaces the shot it depends on.
    Settle();
    TakeShot();
    Write(pose);
}

// A request still pending is replaced without being worked out, so frames nobody looks at cost
// only the shot.
void AnimationState::ApplyLocalLater(SkeletonPose& pose) {
    TakeShot();
    pendingPose_ = &pose;
    // Whether a track has shown anything is known without working the pose out.
    if (data_ && pose.data())
        for (size_t i = 0; i < shot_.size(); ++i)
            if (shot_[i].animation || shot_[i].mixing) tracks_[i].hasOutput = true;
}

void AnimationState::Settle() {
    if (!pendingPose_) return;
    SkeletonPose& pose = *pendingPose_;
    pendingPose_ = nullptr;
    Write(pose);
}

void AnimationState::TakeShot() {
    shot_.resize(tracks_.size());
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const Track& t = tracks_[i];
        const float alpha = t.mixDuration > 0 ? std::clamp(t.mixTime / t.mixDuration, 0.0f, 1.0f) : 1.0f;
        // Holds the sampled time and not the clock, so an Update before Settle doesn't alter the
        // deferred pose. A fade 0.05 into 0.2 seconds is stored as 0.25.
        shot_[i] = {t.animation, t.animation ? SampleTime(t) : 0.0f, t.mixing, alpha};
    }
}

// Tracks are written from the lowest up into the same pose, so each lastOutput includes the tracks
// beneath it.
void AnimationState::Write(SkeletonPose& pose) {
    pose.SetToSetupPose();
    if (!data_ || !pose.data()) return;
    for (size_t i = 0; i < shot_.size(); ++i) {
        const Shot& s = shot_[i];
        Track& t = tracks_[i];
        if (!s.animation && !s.mixing) {
            // An empty track shows what lies under it; a later animation fades in from that.
            t.lastOutput = pose.local;
            continue;
        }
        if (s.mixing) {
            // The fade's target is what lies below with this track's animation on top; for a
            // cleared track it is just what lies below.
            work_ = pose.local;
            if (s.animation) ApplySkeletonAnimation(*data_, *s.animation, s.time, work_);
            BlendSkeletonPoses(t.mixFrom, work_, s.alpha, pose.local);
        } else {
            ApplySkeletonAnimation(*data_, *s.animation, s.time, pose.local);
        }
        t.lastOutput = pose.local;
        t.hasOutput = true;
    }
}

const std::string& AnimationState::CurrentName(int track) const {
    if (track < 0 || track >= trackCount() || !tracks_[track].animation) return kNone;
    return tracks_[track].animation->name;
}

float AnimationState::TrackTime(int track) const {
    if (track < 0 || track >= trackCount()) return 0;
    return tracks_[track].time;
}

bool AnimationState::IsLooping(int track) const {
    return track >= 0 && track < trackCount() && tracks_[track].animation && tracks_[track].loop;
}
