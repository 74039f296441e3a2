#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"

class Scene;

// Owns every scene object and drives their lifecycle calls. Internal to the runtime: game code
// uses GameObject, Component, Destroy and the SceneManager.
class World {
  public:
    static World& Current();

    GameObject* CreateObject(std::string name, GameObject* parent, bool ui);
    void Register(Component* c);
    void OnReparented(GameObject& obj, Scene* oldScene, bool wasActive);
    void SetActive(GameObject& obj, bool value);
    void SetEnabled(Component& c, bool value);
    // Puts a component not started yet back in line for Start (it became active or enabled).
    void QueueStart(Component& c);
    // Puts a component that became enabled and active in hierarchy back in the per-frame lists
    // of the hooks it overrides (it leaves them when a pass finds it disabled or inactive).
    void ListForHooks(Component& c);

    void MarkDestroy(GameObject* obj);
    void MarkDestroy(Component* c);
    // Ends destruction marked this frame: OnDisable, OnDestroy, then deletion.
    void FlushDestroyed();
    // Destroys every object of a scene right away (scene unload, shutdown).
    void DestroySceneObjects(Scene* scene);
    void DestroyAll();

    // Scene where parentless objects go: the scene being built, else the active scene.
    Scene* creationScene = nullptr;

    // Frame phases. Each call is guarded: a failure is logged naming the object and the loop goes on.
    void CallStarts();
    void CallFixedUpdate();
    void CallUpdate();
    void CallLateUpdate();
    void CallApplicationPause(bool paused);
    void CallApplicationFocus(bool focused);
    void CallApplicationQuit();
    void ForEachActive(const std::function<void(Component&)>& fn);

    std::vector<GameObject*> RootObjects(const Scene* scene) const;
    std::vector<GameObject*> AllObjects() const;
    // The active objects with this tag, in the order AllObjects lists them, from the index.
    std::vector<GameObject*> TaggedObjects(std::string_view tag) const;
    void Retag(GameObject& obj, std::string tag);

    // The first active object with this name, in the order AllObjects lists them, from the index.
    GameObject* FindNamed(std::string_view name) const;
    void Rename(GameObject& obj, std::string name);

    // Runs fn(c) catching what escapes, logging it as an exception that names the object. A template,
    // so the per-frame hooks need no std::function.
    template <class F> static void Guard(Component& c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogHookFailure(c, hook, e.what());
        } catch (...) {
            LogHookFailure(c, hook, nullptr);
        }
    }

  private:
    // A component with its creation number, which stays when the pointer is nulled, so that a
    // list in creation order is searched by halves.
    struct Slot {
        uint64_t serial;
        Component* c;
    };
    void Activate(GameObject& obj);   // obj just became active in hierarchy
    void Deactivate(GameObject& obj); // obj just became inactive in hierarchy
    void AwakeAndEnable(Component& c);
    void DestroyNow(GameObject* obj);
    void CompactComponents();
    void ForgetComponent(Component* c);
    void Untag(GameObject& obj);
    void SortInHierarchyOrder(std::vector<GameObject*>& objs) const;
    // Where AllObjects lists obj: root index, then sibling indices down; empty if not in a scene.
    std::vector<size_t> HierarchyPath(const GameObject& obj) const;
    void Unname(GameObject& obj);
    template <class Call> void CallHook(std::vector<Slot>& list, uint8_t hook, const char* name, Call call);
    static void LogHookFailure(Component& c, const char* hook, const char* what);

    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> rootOrder_;
    std::vector<Slot> components_; // creation order; null where destroyed
    size_t forgotten_ = 0;         // nulls in components_
    // The components overriding each per-frame hook, in creation order, that were enabled and
    // active in hierarchy when last seen; null where destroyed or dropped. A pass checks the
    // active state at each call, so a change made by an earlier call counts: one found disabled or
    // inactive is dropped, one enabled or activated is put back in its place by ListForHooks.
    std::vector<Slot> fixedUpdaters_, updaters_, lateUpdaters_;
    // Counts insertions before the end of a list, after which a running pass finds its place again.
    uint64_t hookListsShifted_ = 0;
    // Not started yet and able to start (enabled, active, alive), by creation number. Those found
    // inactive leave it and come back when they are enabled or activated.
    std::map<uint64_t, Component*> startQueue_;
    uint64_t nextSerial_ = 0;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    bool componentsDirty_ = false;
    bool hookListsDirty_ = false; // a pass dropped some: the hook lists alone have nulls
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Objects by tag, the untagged left out: the many untagged ones would cost every creation.
    std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> tagged_;
    // Every object by name, for Find.
    std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> named_;
};
