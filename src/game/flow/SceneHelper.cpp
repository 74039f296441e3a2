#include "game/flow/SceneHelper.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"

namespace {
using LoadedDelegate = Delegate<void(Scene*, LoadSceneMode)>;
using UnloadedDelegate = Delegate<void(Scene*)>;
} // namespace

void SceneSwapOperation::Awaiter::await_suspend(std::coroutine_handle<> h) const {
    RoutineSuspend::Park(h, {WaitKind::Until, 0, [op = op] { return op->done; }});
}

void SceneHelper::Awake() {
    RegisterInstance();
    // A new helper belongs to a new run of the runtime: nothing of an earlier one is loading.
    isLoaded_ = false;
    swapsRunning_ = 0;
    sceneLoaded_ = SceneManager::sceneLoaded.Subscribe(LoadedDelegate(this, &SceneHelper::OnSceneLoaded));
    sceneUnloaded_ =
        SceneManager::sceneUnloaded.Subscribe(UnloadedDelegate(this, &SceneHelper::OnSceneUnloaded));
}

void SceneHelper::OnDestroy() {
    sceneLoaded_.Reset();
    sceneUnloaded_.Reset();
}

void SceneHelper::OnSceneLoaded(Scene* scene, LoadSceneMode) {
    Log::Info("loaded: " + (scene ? scene->name() : std::string()));
    isLoaded_ = false;
    if (loadedRoutine_) StopRoutine(loadedRoutine_);
    loadedRoutine_ = StartRoutine(SetLoadedAfterAFrame());
}

void SceneHelper::OnSceneUnloaded(Scene* scene) {
    Log::Info("unloaded: " + (scene ? scene->name() : std::string()));
    isLoaded_ = false;
    if (loadedRoutine_) StopRoutine(loadedRoutine_);
    loadedRoutine_ = 0;
}

Routine SceneHelper::SetLoadedAfterAFrame() {
    co_await Wait::NextFrame();
    isLoaded_ = true;
    loadedRoutine_ = 0;
}

Routine SceneHelper::DoLoadScene(std::string sceneName) {
    while (swapsRunning_ > 0)
        co_await Wait::NextFrame();
    // Released however the swap ends, also when its routine is stopped halfway.
    struct Running {
        Running() { ++swapsRunning_; }
        ~Running() {
            if (swapsRunning_ > 0) --swapsRunning_;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running;

    // Polled rather than awaited directly: `co_await *op` awaits a copy of the operation (it is
    // copyable), which never completes. The predicates are named: GCC 12 destroys a capturing
    // lambda written inside a co_await expression twice.
    if (SceneManager::sceneCount() >= 2) {
        AsyncOperationPtr unload = SceneManager::UnloadSceneAsync(SceneManager::GetSceneAt(1));
        auto unloaded = [unload] { return unload->isDone(); };
        co_await Wait::Until(unloaded);
    }
    co_await Wait::NextFrame();
    AsyncOperationPtr load = SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Additive);
    auto loaded = [load] { return load->isDone(); };
    co_await Wait::Until(loaded);
    co_await Wait::NextFrame();
    if (SceneManager::sceneCount() > 1) SceneManager::SetActiveScene(SceneManager::GetSceneAt(1));
}

SceneSwapOperationPtr SceneHelper::DoLoadSceneAsync(std::string sceneName) {
    auto op = std::make_shared<SceneSwapOperation>();
    SceneHelper* helper = instance.get();
    if (!helper) {
        Log::Error("[SceneHelper] NULL: " + sceneName + " is not loaded");
        return op;
    }
    helper->StartRoutine(RunSwap(std::move(sceneName), op));
    return op;
}

Routine SceneHelper::RunSwap(std::string sceneName, SceneSwapOperationPtr op) {
    co_await DoLoadScene(std::move(sceneName));
    op->done = true;
}
