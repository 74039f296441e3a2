/*
 * Inline free functions that forward to ObjectPool's static methods and keep no state, so null
 * checks and exceptions come from there. IsSpawned and the RecycleAll without a prefab have no
 * counterpart here and are called on ObjectPool itself.
 */
#pragma once
#include "game/core/ObjectPool.h"

// The pool's operations as calls on the prefab or the object: `using namespace ObjectPoolExtensions;`
// then `Spawn(smokePrefab, parent, pos)` or `Recycle(gameObject())`.
namespace ObjectPoolExtensions {
// The default size of 0 makes an empty pool: the first Spawn creates a copy, and recycling it
// keeps it for the next one.
inline void CreatePool(PrefabRef prefab, int initialPoolSize = 0) {
    ObjectPool::CreatePool(prefab, initialPoolSize);
}

inline GameObject* Spawn(PrefabRef prefab, Transform* parent, Vector3 position, Vector3 rotation) {
    return ObjectPool::Spawn(prefab, parent, position, rotation);
}
inline GameObject* Spawn(PrefabRef prefab, Transform* parent, Vector3 position) {
    return ObjectPool::Spawn(prefab, parent, position);
}
inline GameObject* Spawn(PrefabRef prefab, Vector3 position, Vector3 rotation) {
    return ObjectPool::Spawn(prefab, position, rotation);
}
inline GameObject* Spawn(PrefabRef prefab, Transform* parent) {
    return ObjectPool::Spawn(prefab, parent);
}
inline GameObject* Spawn(PrefabRef prefab, Vector3 position) {
    return ObjectPool::Spawn(prefab, position);
}
inline GameObject* Spawn(PrefabRef prefab) {
    return ObjectPool::Spawn(prefab);
}
// T has to be named by the caller, since no argument can supply it, as in Spawn<T>(prefab, parent,
// position). When the copy has no T the result is null, yet the copy is in the scene.
template <class T, class... Placement> T* Spawn(PrefabRef prefab, Placement... placement) {
    return ObjectPool::Spawn<T>(prefab, placement...);
}

inline void Recycle(GameObject* obj) {
    ObjectPool::Recycle(obj);
}
// Takes back the whole object that holds the component.
inline void Recycle(Component* component) {
    ObjectPool::Recycle(component);
}
inline void RecycleAll(PrefabRef prefab) {
    ObjectPool::RecycleAll(prefab);
}

inline int CountPooled(PrefabRef prefab) {
    return ObjectPool::CountPooled(prefab);
}
inline int CountSpawned(PrefabRef prefab) {
    return ObjectPool::CountSpawned(prefab);
}

// Returns the caller's own list, so one vector can be reused between calls without a new
// allocation each time.
inline std::vector<GameObject*>& GetSpawned(PrefabRef prefab, std::vector<GameObject*>& list,
                                            bool appendList = false) {
    return ObjectPool::GetSpawned(prefab, list, appendList);
}
inline std::vector<GameObject*> GetSpawned(PrefabRef prefab) {
    return ObjectPool::GetSpawned(prefab);
}
inline std::vector<GameObject*>& GetPooled(PrefabRef prefab, std::vector<GameObject*>& list,
                                           bool appendList = false) {
    return ObjectPool::GetPooled(prefab, list, appendList);
}
inline std::vector<GameObject*> GetPooled(PrefabRef prefab) {
    return ObjectPool::GetPooled(prefab);
}
} // namespace ObjectPoolExtensions
