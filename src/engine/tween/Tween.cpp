/*
 * Drives values over time from one shared list. Create puts a tween on that list at once, so it
 * plays without a start call; UpdateAll then calls Advance, which leads through Goto to
 * ApplyProgress and the setter. Sequences take their children off the list and drive them from
 * their own time. Ending a tween only sets killed_; the entry itself goes later, in the sweep that
 * closes UpdateAll or in KillAll. The list has no lock, so all of this belongs on one thread.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace {
std::vector<TweenPtr>& Active() {
    static std::vector<TweenPtr> list;
    return list;
}
void Register(const TweenPtr& t) {
    Active().push_back(t);
}
} // namespace

TweenPtr Tween::Create(float duration, std::function<Setter()> setup) {
    TweenPtr t(new Tween());
    t->duration_ = std::max(0.0f, duration);
    t->setup_ = std::move(setup);
    Register(t);
    return t;
}

TweenPtr Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    // get runs in StartIfNeeded, not here, so a delayed tween starts from the value found after
    // the delay. From 10 to 20, progress 0.25 sets 12.5 and an overshoot of 1.1 sets 21.
    return Create(duration, [get = std::move(get), set = std::move(set), to]() -> Setter {
        float from = get();
        return [set, from, to](float p) { set(from + (to - from) * p); };
    });
}

TweenPtr Tween::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                   float duration) {
    return Create(duration, [get = std::move(get), set = std::move(set), to]() -> Setter {
        Vector3 from = get();
        return [set, from, to](float p) { set(from + (to - from) * p); };
    });
}

TweenPtr Tween::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                   float duration) {
    return Create(duration, [get = std::move(get), set = std::move(set), to]() -> Setter {
        Vector2 from = get();
        return [set, from, to](float p) { set(from + (to - from) * p); };
    });
}

TweenPtr Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    return Create(duration, [get = std::move(get), set = std::move(set), to]() -> Setter {
        Color from = get();
        return [set, from, to](float p) {
            set({from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p, from.b + (to.b - from.b) * p,
                 from.a + (to.a - from.a) * p});
        };
    });
}

TweenPtr Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    return Create(duration, [from, to, onValue = std::move(onValue)]() -> Setter {
        return [=](float p) { onValue(from + (to - from) * p); };
    });
}

TweenPtr Tween::DelayedCall(float delay, std::function<void()> action, bool ignoreTimeScale) {
    // With no setup and a duration of 0, the first Goto at or past the delay completes the tween
    // and runs action as its onComplete_; calling OnComplete on the result would replace action.
    auto t = Create(0, nullptr);
    t->delay_ = std::max(0.0f, delay);
    t->unscaled_ = ignoreTimeScale;
    t->ease_ = Ease::Linear;
    t->onComplete_ = std::move(action);
    return t;
}

TweenPtr Tween::Sequence() {
    auto t = Create(0, nullptr);
    t->isSequence_ = true;
    t->ease_ = Ease::Linear;
    return t;
}

TweenPtr Tween::SetEase(Ease e) {
    ease_ = e;
    return shared_from_this();
}
TweenPtr Tween::SetDelay(float s) {
    delay_ = std::max(0.0f, s);
    return shared_from_this();
}
TweenPtr Tween::SetUpdate(bool ignore) {
    unscaled_ = ignore;
    return shared_from_this();
}
TweenPtr Tween::SetId(std::string id) {
    id_ = std::move(id);
    return shared_from_this();
}
TweenPtr Tween::SetTarget(const void* target) {
    target_ = target;
    return shared_from_this();
}
TweenPtr Tween::SetTarget(const Object* target) {
    target_ = target;
    if (target) {
        life_ = target->lifeToken();
        hasLifeToken_ = true;
    }
    return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return shared_from_this();
}
TweenPtr Tween::OnStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return shared_from_this();
}

namespace {
// A child left on the list would be moved twice per frame, by UpdateAll and by its sequence. Off
// the list, it is also out of reach of the static Kill and IsTweening.
void Adopt(const TweenPtr& t) {
    auto& a = Active();
    a.erase(std::remove(a.begin(), a.end(), t), a.end());
}
// A delay of 0.5 and two loops of 1 s take 2.5 s. Read when the child is added, so its delay and
// loops must be set before that.
float Span(const TweenPtr& t) {
    float d = t->Duration();
    return t->delay() + d;
}
} // namespace

TweenPtr Tween::Append(TweenPtr t) {
    if (!t) return shared_from_this();
    Adopt(t);
    t->nested_ = true;
    lastAppendStart_ = lastAppendEnd_;
    children_.push_back({lastAppendEnd_, t});
    lastAppendEnd_ += Span(t);
    duration_ = std::max(duration_, lastAppendEnd_);
    return shared_from_this();
}

TweenPtr Tween::Join(TweenPtr t) {
    if (!t) return shared_from_this();
    Adopt(t);
    t->nested_ = true;
    children_.push_back({lastAppendStart_, t});
    // Append A (1 s), Append B (2 s), Join C (3 s): B and C both start at 1, and lastAppendEnd_
    // moves from 3 to 4 for the next Append.
    lastAppendEnd_ = std::max(lastAppendEnd_, lastAppendStart_ + Span(t));
    duration_ = std::max(duration_, lastAppendStart_ + Span(t));
    return shared_from_this();
}

TweenPtr Tween::Insert(float at, TweenPtr t) {
    if (!t) return shared_from_this();
    Adopt(t);
    t->nested_ = true;
    children_.push_back({at, t});
    // The append position stays put: a 1 s child at 5 in a 3 s sequence makes it 6 s long, yet the
    // next Append still goes at 3.
    duration_ = std::max(duration_, at + Span(t));
    return shared_from_this();
}

TweenPtr Tween::AppendInterval(float seconds) {
    lastAppendStart_ = lastAppendEnd_;
    lastAppendEnd_ += std::max(0.0f, seconds);
    duration_ = std::max(duration_, lastAppendEnd_);
    return shared_from_this();
}

TweenPtr Tween::AppendCallback(std::function<void()> fn) {
    auto cb = DelayedCall(0, std::move(fn));
    // The callback takes no time, so the next Append starts at the same moment.
    return Insert(lastAppendEnd_, cb);
}

// Covers all loops, 2 s three times giving 6, except that an endless tween reports a single loop.
float Tween::Duration() const {
    if (loops_ < 0) return duration_;
    return duration_ * static_cast<float>(loops_);
}

bool Tween::TargetGone() const {
    return hasLifeToken_ && life_.expired();
}

void Tween::StartIfNeeded() {
    if (started_) return;
    // Set before the callbacks, so a Goto that comes from onStart_ does not start the tween again.
    started_ = true;
    if (setup_) apply_ = setup_();
    if (onStart_) onStart_();
}

void Tween::ApplyProgress(float loopTime, int loopIndex) {
    float t = duration_ > 0 ? std::clamp(loopTime / duration_, 0.0f, 1.0f) : 1.0f;
    // Odd loops run backwards, so two Yoyo loops end at the start value. The flip comes before
    // easing, so the way back retraces the same curve.
    if (loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1 - t;
    if (apply_) apply_(EaseEvaluate(ease_, t));
    if (isSequence_) {
        for (auto& c : children_) {
            float local = loopTime - c.at;
            if (local < 0) continue;
            // The child gets its absolute local time, not a delta, and takes its own delay off
            // that in Goto.
            c.tween->Goto(local, true);
        }
    }
}

void Tween::Goto(float elapsed, bool fireCallbacks) {
    elapsed_ = elapsed;
    if (elapsed_ < delay_ && !(elapsed_ >= delay_)) return;
    float active = elapsed_ - delay_;
    if (!started_) StartIfNeeded();
    if (killed_ && !nested_) return;
    bool infinite = loops_ < 0;
    float total = infinite ? INFINITY : duration_ * static_cast<float>(loops_);
    if (active >= total) {
        int lastLoop = infinite ? 0 : loops_ - 1;
        // Passes duration_ instead of the real time, so the last step lands on the end of the loop
        // however late the frame is.
        ApplyProgress(duration_, lastLoop);
        if (fireCallbacks && onUpdate_) onUpdate_();
        // A sequence keeps calling Goto on children that have ended; this stops onComplete_ from
        // running again.
        if (!completed_) {
            completed_ = true;
            if (fireCallbacks && onComplete_) onComplete_();
        }
        return;
    }
    // At 2 s a loop, active 5 gives loop 2 and loopTime 1, half way through the third.
    int loop = duration_ > 0 ? static_cast<int>(active / duration_) : 0;
    float loopTime = active - static_cast<float>(loop) * duration_;
    ApplyProgress(loopTime, loop);
    if (fireCallbacks && onUpdate_) onUpdate_();
}

bool Tween::Advance(float delta) {
    if (killed_) return true;
    if (TargetGone()) {
        Kill(false);
        return true;
    }
    if (paused_) return false;
    Goto(elapsed_ + delta, true);
    if (completed_) {
        Finish(false);
        return true;
    }
    return killed_;
}

void Tween::Finish(bool) {
    if (killed_) return;
    killed_ = true;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        Complete();
        return;
    }
    Finish(false);
}

void Tween::Complete() {
    if (killed_) return;
    if (!TargetGone()) {
        bool infinite = loops_ < 0;
        if (infinite) loops_ = 1;
        // The extra 1e-4 is there for float rounding, which could leave active just under total
        // and miss the completion branch.
        Goto(delay_ + Duration() + 1e-4f, true);
        if (isSequence_)
            for (auto& c : children_)
                c.tween->Complete();
    }
    Finish(true);
}

namespace {
template <class Pred> int ForMatching(Pred pred, bool complete) {
    // A copy, because completing runs callbacks that may add or remove tweens. IsActive is tested
    // in turn, as a callback may also have killed a later one.
    auto snapshot = Active();
    int n = 0;
    for (auto& t : snapshot) {
        if (!t->IsActive() || !pred(*t)) continue;
        if (complete)
            t->Complete();
        else
            t->Kill(false);
        ++n;
    }
    return n;
}
} // namespace

int Tween::Kill(const void* target, bool complete) {
    if (!target) return 0;
    return ForMatching([target](const Tween& t) { return t.target() == target; }, complete);
}
int Tween::Kill(const std::string& id, bool complete) {
    // Without the empty test, an empty id would match the tweens that were never given one.
    return ForMatching([&id](const Tween& t) { return !id.empty() && t.id() == id; }, complete);
}
int Tween::Complete(const void* target) {
    return Kill(target, true);
}
int Tween::Complete(const std::string& id) {
    return Kill(id, true);
}
int Tween::KillAll(bool complete) {
    int n = ForMatching([](const Tween&) { return true; }, complete);
    Active().clear();
    return n;
}
bool Tween::IsTweening(const void* target) {
    return std::any_of(Active().begin(), Active().end(),
                       [target](const TweenPtr& t) { return t->IsActive() && t->target() == target; });
}
bool Tween::IsTweening(const std::string& id) {
    return std::any_of(Active().begin(), Active().end(),
                       [&id](const TweenPtr& t) { return t->IsActive() && t->id() == id; });
}
int Tween::TotalPlaying() {
    return static_cast<int>(
        std::count_if(Active().begin(), Active().end(), [](auto& t) { return t->IsPlaying(); }));
}

void Tween::UpdateAll(float scaled, float unscaled) {
    auto& list = Active();
    size_t n = list.size();
    // Goes by index because callbacks may grow the list and move its storage. Entries added past n
    // wait for the next pass, and the second test covers a list that shrank, as after KillAll.
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        TweenPtr t = list[i]; // keep alive while its callbacks run
        try {
            t->Advance(t->unscaled_ ? unscaled : scaled);
        } catch (const std::exception& e) {
            Log::Exception(std::string("Exception in tween callback: ") + e.what());
            // Ended here, or a failing callback could throw again every frame; the loop goes on
            // with the other tweens.
            t->Kill(false);
        }
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const TweenPtr& t) { return !t->IsActive(); }),
               list.end());
}
