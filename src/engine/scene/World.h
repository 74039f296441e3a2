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

    // Runs fn(c) catching what escapes, logging it as an exception that names the object.
    static void Guard(Component& c, const char* hook, const std::function<void()>& fn);

  private:
    void Activate(GameObject& obj);   // obj just became active in hierarchy
    void Deactivate(GameObject& obj); // obj just became inactive in hierarchy
    void AwakeAndEnable(Component& c);
    void DestroyNow(GameObject* obj);
    void CompactComponents();
    void ForgetComponent(Component* c);
    void Untag(GameObject& obj);
    void SortInHierarchyOrder(std::vector<GameObject*>& objs) const;

    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> rootOrder_;
    std::vector<Component*> components_; // creation order; null where destroyed
    std::vector<Component*> unstarted_;  // the same order, those not started yet; null where gone
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    bool componentsDirty_ = false;
    // Objects by tag, the untagged left out: the many untagged ones would cost every creation.
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
};
