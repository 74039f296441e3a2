#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"

enum class LoadSceneMode { Single = 0, Additive = 1 };

// Progress of an asynchronous scene operation; it completes in a later frame.
class AsyncOperation {
  public:
    AsyncOperation() = default;
    // Not copyable: GCC 12 would otherwise await a copy that never completes.
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    bool allowSceneActivation = true;
    Event<> completed;
    // `co_await` support inside routines.
    bool await_ready() const { return done_; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const {}

  private:
    friend class SceneManager;
    bool done_ = false;
    float progress_ = 0;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

// Loaded scenes in order; position 0 is the root scene, which never unloads.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    static void RegisterBuilder(const std::string& name, Builder builder);
    static bool HasBuilder(const std::string& name);

    // Creates the root scene synchronously (the loop does this at start).
    static Scene& LoadRoot(const std::string& name);
    static AsyncOperationPtr LoadSceneAsync(const std::string& name,
                                            LoadSceneMode mode = LoadSceneMode::Additive);
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    static AsyncOperationPtr UnloadSceneAsync(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneAt(int index);
    static int sceneCount();
    // Objects kept across loads live here.
    static Scene& persistentScene();

    static Event<Scene*, LoadSceneMode> sceneLoaded;
    static Event<Scene*> sceneUnloaded;

    // Loop side: finishes operations requested in earlier frames.
    static void ProcessPending();
    static void Reset();
};
