#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/scene/GameObject.h"

// Hands work from other threads to the main thread. The queue is drained in Update, under its
// lock, until empty; an action that enqueues more sees it run in the same drain.
class MainThreadDispatcher : public Component {
  public:
    explicit MainThreadDispatcher(bool keep = true) : keepAcrossSceneLoads(keep) {}

    // Keep the dispatcher's scene object alive across scene loads.
    bool keepAcrossSceneLoads;

    // The registered dispatcher; throws std::runtime_error when there is none. Any thread.
    static MainThreadDispatcher& Instance();
    static bool Exists();

    // Any thread. A plain action runs one frame after the drain that picked it up.
    void Enqueue(std::function<void()> action);
    // Any thread. The routine starts on the dispatcher during the drain.
    void Enqueue(Routine routine);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    using Action = std::function<void(MainThreadDispatcher&)>;
    static void Push(Action action);
    static Routine RunNextFrame(std::function<void()> action);

    // Recursive: actions run while the lock is held and may enqueue.
    static inline std::recursive_mutex queueLock;
    static inline std::deque<Action> _executionQueue;
    // Not a SingleInstance handle: Instance() is read from other threads, which a weak handle does
    // not allow. Same rules otherwise, except that the first dispatcher stays.
    static inline std::atomic<MainThreadDispatcher*> _instance{nullptr};
};
