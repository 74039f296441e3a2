/*
 * Moves work onto the thread that runs Update. Both Enqueue forms wrap their work in an action and
 * push it on one static queue, which Update drains. Because the queue is static, work pushed
 * before a dispatcher has registered waits for one.
 */
#include "game/core/MainThreadDispatcher.h"

#include <memory>
#include <stdexcept>

#include "engine/routine/Wait.h"

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    MainThreadDispatcher* d = _instance.load();
    if (!d)
        throw std::runtime_error("MainThreadDispatcher: the dispatcher object was not found. Add a "
                                 "MainThreadDispatcher to the scene.");
    return *d;
}

bool MainThreadDispatcher::Exists() {
    return _instance.load() != nullptr;
}

void MainThreadDispatcher::Push(Action action) {
    std::lock_guard lock(queueLock);
    _executionQueue.push_back(std::move(action));
}

// The action is taken by value so that the coroutine frame owns it across the wait.
Routine MainThreadDispatcher::RunNextFrame(std::function<void()> action) {
    co_await Wait::NextFrame();
    action();
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    Push([action = std::move(action)](MainThreadDispatcher& d) { d.StartRoutine(RunNextFrame(action)); });
}

void MainThreadDispatcher::Enqueue(Routine routine) {
    // std::function needs a copyable callable, so the routine is held through a shared_ptr and
    // moved out when the action runs.
    auto held = std::make_shared<Routine>(std::move(routine));
    Push([held](MainThreadDispatcher& d) { d.StartRoutine(std::move(*held)); });
}

void MainThreadDispatcher::Awake() {
    MainThreadDispatcher* none = nullptr;
    if (!_instance.compare_exchange_strong(none, this)) return; // a second dispatcher stays unregistered
    if (keepAcrossSceneLoads) DontDestroyOnLoad(&gameObject());
}

void MainThreadDispatcher::OnDestroy() {
    // Only the registered one: a duplicate going away must not orphan the live dispatcher.
    MainThreadDispatcher* self = this;
    // A failed exchange overwrites self, hence the local copy of this.
    _instance.compare_exchange_strong(self, nullptr);
}

void MainThreadDispatcher::Update() {
    std::lock_guard lock(queueLock);
    while (!_executionQueue.empty()) {
        // Taken off the queue before it runs, so an action that throws is not run again.
        Action action = std::move(_executionQueue.front());
        _executionQueue.pop_front();
        action(*this); // a failure ends this frame's drain; the rest wait for the next frame
    }
}
