#pragma once
#include <coroutine>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SingleInstance.h"

// A scene swap started with SceneHelper::DoLoadSceneAsync; `co_await *op` inside a routine (keep
// the pointer alive while waiting).
class SceneSwapOperation {
  public:
    bool isDone() const { return done; }

    // A handle on the operation, so that the compiler's copy of the awaiter still sees it.
    struct Awaiter {
        const SceneSwapOperation* op;
        bool await_ready() const { return op->done; }
        void await_suspend(std::coroutine_handle<> h) const;
        void await_resume() const {}
    };
    Awaiter operator co_await() const { return {this}; }

  private:
    friend class SceneHelper;
    bool done = false;
};
using SceneSwapOperationPtr = std::shared_ptr<SceneSwapOperation>;

// Swaps the second scene next to the root scene: the old one is unloaded, the new one loaded
// additively and made active. Swaps run one at a time, so a quick second request never leaves
// two swapped scenes loaded. `isLoaded` says whether the most
// recently loaded scene has had one full frame since loading.
class SceneHelper : public Component, public SingleInstance<SceneHelper> {
  public:
    static bool isLoaded() { return isLoaded_; }
    static void isLoaded(bool value) { isLoaded_ = value; }

    // The swap, to `co_await` inside a routine.
    static Routine DoLoadScene(std::string sceneName);
    // Starts the swap now on the registered helper (or, without one, on nothing: it is lost and
    // the operation never completes) and returns its progress.
    static SceneSwapOperationPtr DoLoadSceneAsync(std::string sceneName);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnSceneLoaded(Scene* scene, LoadSceneMode mode);
    void OnSceneUnloaded(Scene* scene);
    Routine SetLoadedAfterAFrame();
    static Routine RunSwap(std::string sceneName, SceneSwapOperationPtr op);

    static inline bool isLoaded_ = false;
    static inline int swapsRunning_ = 0;
    Subscription sceneLoaded_, sceneUnloaded_;
    RoutineHandle loadedRoutine_ = 0;
};
