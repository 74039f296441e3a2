/*
 * Loads scenes by running registered builders and unloads them by destroying their objects. The
 * asynchronous calls only queue a request; ProcessPending carries it out in a later frame, marks
 * the operation done and fires its event. While a builder runs, World's creationScene points to
 * the new scene, so objects made without a parent land there. All this state sits in one
 * function-local static, whose scene list has the root at the front.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

Event<Scene*, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene*> SceneManager::sceneUnloaded;

void AsyncOperation::await_suspend(std::coroutine_handle<> h) {
    // The condition captures a bare this, so the operation has to live until the waiting routine
    // resumes.
    RoutineSuspend::Park(h, {WaitKind::Until, 0, [this] { return done_; }});
}

namespace {
struct Pending {
    bool load;
    std::string name;
    LoadSceneMode mode;
    AsyncOperationPtr op;
    int64_t requestedFrame;
};
struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<Pending> pending;
    int nextHandle = 1;
};
State& S() {
    // Built on first use, so builders can be registered during static initialisation of other
    // files.
    static State s;
    return s;
}

Scene* Build(const std::string& name) {
    auto& s = S();
    auto scene = std::make_unique<Scene>(name, s.nextHandle++);
    Scene* raw = scene.get();
    s.scenes.push_back(std::move(scene));
    auto it = s.builders.find(name);
    // Saved and put back, so that a LoadRoot called inside a builder hands creation back to the
    // outer scene.
    Scene* saved = World::Current().creationScene;
    World::Current().creationScene = raw;
    try {
        if (it != s.builders.end()) it->second(*raw);
    } catch (const std::exception& e) {
        Log::Exception("Exception while building scene \"" + name + "\": " + e.what());
    }
    World::Current().creationScene = saved;
    raw->MarkLoaded(true);
    return raw;
}

void Unload(Scene* scene) {
    auto& s = S();
    World::Current().DestroySceneObjects(scene);
    scene->MarkLoaded(false);
    // Handlers still get a live Scene, already emptied and marked as not loaded; the erase below
    // frees it.
    SceneManager::sceneUnloaded.Invoke(scene);
    // The front may be the very scene being unloaded; the same check after the erase then moves on
    // to the new front.
    if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it != s.scenes.end()) s.scenes.erase(it);
    if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
}
} // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    return World::Current().RootObjects(this);
}

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}
bool SceneManager::HasBuilder(const std::string& name) {
    return S().builders.count(name) > 0;
}

Scene& SceneManager::LoadRoot(const std::string& name) {
    Scene* root = Build(name);
    if (!S().active) S().active = root;
    sceneLoaded.Invoke(root, LoadSceneMode::Single);
    return *root;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasBuilder(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        // Done at once, without completed firing.
        op->done_ = true;
        return op;
    }
    S().pending.push_back({true, name, mode, op, Time::frameCount()});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    auto& s = S();
    if (!scene || s.scenes.empty() || scene == s.scenes.front().get()) {
        if (scene) Log::Warning("Unloading the root scene is not supported");
        op->done_ = true;
        return op;
    }
    // Keeps the name, not the pointer: a scene gone by the time the request is processed is simply
    // skipped.
    s.pending.push_back({false, scene->name(), LoadSceneMode::Additive, op, Time::frameCount()});
    return op;
}

void SceneManager::ProcessPending() {
    auto& s = S();
    int64_t frame = Time::frameCount();
    // Sorted out before any request runs, because builders and handlers may queue more. A request
    // made in frame 10 runs in frame 11 at the earliest.
    std::vector<Pending> ready, later;
    for (auto& p : s.pending)
        (p.requestedFrame < frame ? ready : later).push_back(std::move(p));
    s.pending = std::move(later);
    for (auto& p : ready) {
        if (p.load) {
            if (p.mode == LoadSceneMode::Single) {
                // Newest first, down to the root scene, which stays.
                while (s.scenes.size() > 1)
                    Unload(s.scenes.back().get());
            }
            Scene* scene = Build(p.name);
            if (p.mode == LoadSceneMode::Single) s.active = scene;
            sceneLoaded.Invoke(scene, p.mode);
        } else if (Scene* scene = GetSceneByName(p.name)) {
            Unload(scene);
        }
        p.op->done_ = true;
        p.op->completed.Invoke();
    }
}

Scene* SceneManager::GetActiveScene() {
    return S().active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // The loaded flag is set after the builder returns, so a builder cannot make its own scene
    // active.
    if (!scene || !scene->isLoaded()) return false;
    S().active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : S().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& v = S().scenes;
    return index >= 0 && index < static_cast<int>(v.size()) ? v[static_cast<size_t>(index)].get() : nullptr;
}

int SceneManager::sceneCount() {
    return static_cast<int>(S().scenes.size());
}

Scene& SceneManager::persistentScene() {
    auto& s = S();
    if (!s.persistent) {
        // Kept outside the scene list, so counting, lookup by name and Single loads pass it by.
        // Handle 0 is free because listed scenes count from 1.
        s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
        s.persistent->MarkLoaded(true);
    }
    return *s.persistent;
}

void SceneManager::Reset() {
    // Registered builders and the handle counter survive, and sceneUnloaded does not fire.
    auto& s = S();
    s.pending.clear();
    while (!s.scenes.empty()) {
        World::Current().DestroySceneObjects(s.scenes.back().get());
        s.scenes.pop_back();
    }
    if (s.persistent) World::Current().DestroySceneObjects(s.persistent.get());
    s.persistent.reset();
    s.active = nullptr;
}
