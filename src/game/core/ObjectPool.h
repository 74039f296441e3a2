#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/core/PrefabRef.h"
#include "game/core/SingleInstance.h"
#include "game/core/StartupPool.h"
#include "game/core/StartupPoolMode.h"

// Makes scene objects from prefabs and takes them back for reuse. A prefab is pooled only once a
// pool was created for it; other spawns make a new copy each time and recycling destroys them.
// Pooled copies wait inactive under the pool's own object. Main thread only.
// A null prefab or object is a programming error (std::invalid_argument), except for CreatePool.
class ObjectPool : public Component, public SingleInstance<ObjectPool> {
  public:
    explicit ObjectPool(StartupPoolMode mode = StartupPoolMode::OnCreate, std::vector<StartupPool> pools = {})
        : startupPoolMode(mode), startupPools(std::move(pools)) {}

    StartupPoolMode startupPoolMode;
    std::vector<StartupPool> startupPools;

    // The registered pool, else the first one in the loaded scenes, else a new "ObjectPool" object.
    // The one single instance reached by a call: it finds or creates, so it is an operation built on
    // SingleInstance's handle (which it hides) rather than the plain field.
    static ObjectPool& instance();

    static void CreateStartupPools();
    static void CreatePool(PrefabRef prefab, int initialPoolSize);

    // Rotation is Euler degrees. The copy gets exactly this local placement and unit scale.
    static GameObject* Spawn(PrefabRef prefab, Transform* parent, Vector3 position, Vector3 rotation);
    static GameObject* Spawn(PrefabRef prefab, Transform* parent, Vector3 position) {
        return Spawn(prefab, parent, position, Vector3::zero());
    }
    static GameObject* Spawn(PrefabRef prefab, Vector3 position, Vector3 rotation) {
        return Spawn(prefab, nullptr, position, rotation);
    }
    static GameObject* Spawn(PrefabRef prefab, Transform* parent) {
        return Spawn(prefab, parent, Vector3::zero());
    }
    static GameObject* Spawn(PrefabRef prefab, Vector3 position) { return Spawn(prefab, nullptr, position); }
    static GameObject* Spawn(PrefabRef prefab) { return Spawn(prefab, nullptr, Vector3::zero()); }
    // The spawned copy's component T (null when it has none).
    template <class T, class... Placement> static T* Spawn(PrefabRef prefab, Placement... placement) {
        GameObject* obj = Spawn(prefab, placement...);
        return obj->GetComponent<T>();
    }

    static void Recycle(GameObject* obj);
    static void Recycle(Component* component);
    static void RecycleAll(PrefabRef prefab);
    static void RecycleAll();

    static bool IsSpawned(const GameObject* obj);
    static int CountPooled(PrefabRef prefab);
    static int CountSpawned(PrefabRef prefab);
    static int CountAllPooled();

    static std::vector<GameObject*>& GetPooled(PrefabRef prefab, std::vector<GameObject*>& list,
                                               bool appendList = false);
    static std::vector<GameObject*> GetPooled(PrefabRef prefab);
    static std::vector<GameObject*>& GetSpawned(PrefabRef prefab, std::vector<GameObject*>& list,
                                                bool appendList = false);
    static std::vector<GameObject*> GetSpawned(PrefabRef prefab);

    // Children of the pool's object whose name contains `name`.
    static std::vector<GameObject*> GetPooledByName(std::string_view name);
    // After 0.05 s: destroys those children and drops the pools whose prefab name contains `name`.
    static void RemovePooledByName(std::string name);

  protected:
    void Awake() override;
    void Start() override;

  private:
    struct Spawned {
        Ref<GameObject> obj;
        Prefab* prefab;
        size_t slot; // its place in spawnedByPrefab[prefab]
    };
    struct SpawnedCopy {
        uint64_t id;
        Ref<GameObject> obj;
    };
    using SpawnedMap = std::unordered_map<uint64_t, Spawned>;

    GameObject* TakePooled(Prefab& prefab);
    GameObject* MakeInactiveCopy(Prefab& prefab, Transform* parent);
    void Track(GameObject* obj, Prefab* prefab);
    SpawnedMap::iterator Untrack(SpawnedMap::iterator it);
    void CollectSpawned(Prefab* prefab, std::vector<GameObject*>& out);
    Routine RemoveAfterDelay(std::string name);

    // Scratch list of RecycleAll.
    static inline std::vector<GameObject*> tempList;

    std::unordered_map<Prefab*, std::deque<Ref<GameObject>>> pooledObjects;
    // Keyed by instance id: ids are never reused, unlike the addresses of destroyed objects. Lists
    // of them come out in id order, the order the copies were made in.
    SpawnedMap spawnedObjects;
    // The same copies by prefab, in no particular order, so that counting one prefab's copies
    // (every frame, for some callers) walks only those.
    std::unordered_map<Prefab*, std::vector<SpawnedCopy>> spawnedByPrefab;
    size_t purgeAt = 64;
    bool startupPoolsCreated = false;
};
