#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

class Object;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;

enum class LoopType { Restart, Yoyo };

// A timed interpolation driven by the frame loop (after routines). Configure with the chainable
// setters; the start value is read when the tween starts (after its delay). The default ease is
// out-quad. A tween bound to a target object dies with it.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    using Setter = std::function<void(float)>; // receives eased progress 0..1 (may overshoot)

    // Generic: `setup` runs when the tween starts and returns the per-step applier.
    static TweenPtr Create(float duration, std::function<Setter()> setup);
    static TweenPtr To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static TweenPtr To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                       float duration);
    static TweenPtr To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                       float duration);
    static TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
    // From `from` to `to`, handing each value to `onValue`.
    static TweenPtr Value(float from, float to, float duration, std::function<void(float)> onValue);
    // Runs `action` after `delay` seconds (game time unless ignoreTimeScale).
    static TweenPtr DelayedCall(float delay, std::function<void()> action, bool ignoreTimeScale = false);
    // An empty sequence: children run one after another (Append) or alongside (Join, Insert).
    static TweenPtr Sequence();

    TweenPtr SetEase(Ease e);
    TweenPtr SetDelay(float seconds);
    TweenPtr SetUpdate(bool ignoreTimeScale);
    TweenPtr SetId(std::string id);
    // Groups the tween under a target identity; when it is a scene object the tween dies with it.
    TweenPtr SetTarget(const void* target);
    TweenPtr SetTarget(const Object* target);
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart); // -1 loops forever
    TweenPtr OnStart(std::function<void()> fn);
    TweenPtr OnUpdate(std::function<void()> fn);
    TweenPtr OnComplete(std::function<void()> fn);

    // Sequences.
    TweenPtr Append(TweenPtr t);
    TweenPtr Join(TweenPtr t);
    TweenPtr Insert(float at, TweenPtr t);
    TweenPtr AppendInterval(float seconds);
    TweenPtr AppendCallback(std::function<void()> fn);

    void Kill(bool complete = false);
    void Complete();
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_; }
    float Duration() const; // one loop, without delay
    const std::string& id() const { return id_; }
    const void* target() const { return target_; }
    float delay() const { return delay_; }
    Ease ease() const { return ease_; }
    bool ignoreTimeScale() const { return unscaled_; }

    // Manager: groups, and the loop's per-frame advance.
    static int Kill(const void* target, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int Complete(const void* target);
    static int Complete(const std::string& id);
    // Text ids must not fall into the pointer overloads.
    static int Kill(const char* id, bool complete = false) { return Kill(std::string(id), complete); }
    static int Complete(const char* id) { return Complete(std::string(id)); }
    static bool IsTweening(const char* id) { return IsTweening(std::string(id)); }
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static bool IsTweening(const std::string& id);
    static int TotalPlaying();
    static void UpdateAll(float scaledDelta, float unscaledDelta);

  private:
    Tween() = default;
    bool Advance(float delta); // returns true when finished
    void Goto(float elapsed, bool fireCallbacks);
    void StartIfNeeded();
    void ApplyProgress(float loopTime, int loopIndex);
    void Finish(bool fireComplete);
    bool TargetGone() const;

    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false, started_ = false, killed_ = false, completed_ = false, paused_ = false;
    bool hasLifeToken_ = false, nested_ = false;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::string id_;
    const void* target_ = nullptr;
    std::weak_ptr<void> life_;
    std::function<Setter()> setup_;
    Setter apply_;
    std::function<void()> onStart_, onUpdate_, onComplete_;
    struct Child {
        float at;
        TweenPtr tween;
    };
    std::vector<Child> children_;
    float lastAppendEnd_ = 0, lastAppendStart_ = 0;
    bool isSequence_ = false;
};
