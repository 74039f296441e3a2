/*
 * Spawns copies of prefabs and takes them back. A prefab counts as pooled when it has an entry in
 * pooledObjects, even an empty one. Spawn takes a waiting copy or makes a new one, and tracks it
 * if the prefab is pooled; Recycle looks the object up by instance id and either returns it to its
 * list or destroys it. Tracked copies are recorded twice, in spawnedObjects by id and in
 * spawnedByPrefab by prefab, and Track and Untrack must change both together.
 */
#include "game/core/ObjectPool.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/SceneManager.h"

namespace {
Prefab* Require(PrefabRef ref, const char* operation) {
    if (!ref.prefab)
        throw std::invalid_argument(std::string("ObjectPool.") + operation + ": the template is null");
    return ref.prefab;
}

GameObject* Require(GameObject* obj, const char* operation) {
    if (!obj) throw std::invalid_argument(std::string("ObjectPool.") + operation + ": the object is null");
    return obj;
}

// A handle can still resolve while its object is being destroyed, so both conditions are checked.
bool Alive(const Ref<GameObject>& ref) {
    return ref && !ref->IsDestroying();
}

// Copies made while the prefab is inactive start inactive; its own flag is put back afterwards.
class InactiveWhileCopying {
  public:
    explicit InactiveWhileCopying(Prefab& p) : prefab_(p), wasActive_(p.activeSelf()) { p.SetActive(false); }
    // Done in the destructor so that the prefab's flag is also restored when Instantiate throws.
    ~InactiveWhileCopying() { prefab_.SetActive(wasActive_); }
    InactiveWhileCopying(const InactiveWhileCopying&) = delete;
    InactiveWhileCopying& operator=(const InactiveWhileCopying&) = delete;

  private:
    Prefab& prefab_;
    bool wasActive_;
};

// Searches the persistent scene last, so a pool in a loaded scene wins over one kept across scene
// loads.
ObjectPool* FindLoadedPool() {
    auto search = [](const Scene& scene) -> ObjectPool* {
        for (GameObject* root : scene.GetRootGameObjects())
            if (auto* pool = root->GetComponentInChildren<ObjectPool>(); pool && !pool->IsDestroying())
                return pool;
        return nullptr;
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (Scene* scene = SceneManager::GetSceneAt(i))
            if (auto* pool = search(*scene)) return pool;
    return search(SceneManager::persistentScene());
}
} // namespace

ObjectPool& ObjectPool::instance() {
    if (ObjectPool* registered = SingleInstance::instance.get()) return *registered;
    if (ObjectPool* found = FindLoadedPool()) {
        // Lets a pool that is already in a scene be used before its own Awake has registered it.
        found->RegisterInstance();
        return *found;
    }
    // Pools live until the process ends, whichever scene was active when the first one was asked for.
    GameObject* obj = GameObject::Create("ObjectPool");
    DontDestroyOnLoad(obj);
    obj->transform().localPosition(Vector3::zero());
    obj->transform().localEulerAngles(Vector3::zero());
    obj->transform().localScale(Vector3::one());
    return *obj->AddComponent<ObjectPool>(); // registers itself in Awake
}

void ObjectPool::Awake() {
    RegisterInstance();
    if (startupPoolMode == StartupPoolMode::OnCreate) CreateStartupPools();
}

void ObjectPool::Start() {
    if (startupPoolMode == StartupPoolMode::OnFirstFrame) CreateStartupPools();
}

void ObjectPool::CreateStartupPools() {
    ObjectPool& pool = instance();
    if (pool.startupPoolsCreated) return;
    // Set before the loop so that a nested call made while copies are being created returns at
    // once. The flag and the list belong to the registered pool, whichever component made the
    // call.
    pool.startupPoolsCreated = true;
    for (const StartupPool& entry : pool.startupPools)
        CreatePool(entry.prefab, entry.size);
}

void ObjectPool::CreatePool(PrefabRef ref, int initialPoolSize) {
    if (!ref.prefab) return;
    ObjectPool& pool = instance();
    // An existing pool is left as it is: asking for 10 after a pool of 5 was created adds nothing.
    if (pool.pooledObjects.count(ref.prefab)) return;
    // The entry is made even for size 0, since its presence alone makes Spawn track copies and
    // Recycle keep them.
    auto& list = pool.pooledObjects[ref.prefab];
    if (initialPoolSize <= 0) return;
    InactiveWhileCopying inactive(*ref.prefab);
    while (static_cast<int>(list.size()) < initialPoolSize)
        list.emplace_back(ref.prefab->Instantiate(&pool.transform()));
}

GameObject* ObjectPool::MakeInactiveCopy(Prefab& prefab, Transform* parent) {
    InactiveWhileCopying inactive(prefab);
    return prefab.Instantiate(parent);
}

// Takes from the front while Recycle appends at the back, so the copy that has waited longest goes
// out first. Null means that the caller has to make a new copy.
GameObject* ObjectPool::TakePooled(Prefab& prefab) {
    auto it = pooledObjects.find(&prefab);
    if (it == pooledObjects.end()) return nullptr;
    auto& list = it->second;
    while (!list.empty()) {
        Ref<GameObject> candidate = list.front();
        list.pop_front();
        if (Alive(candidate)) return candidate.get(); // copies destroyed elsewhere are dropped on the way
    }
    return nullptr;
}

void ObjectPool::Track(GameObject* obj, Prefab* prefab) {
    // Drops records of copies destroyed without Recycle. The threshold then moves to twice the
    // survivors, at least 64, so the full walk stays rare: 50 survivors give 100, 20 give 64.
    if (spawnedObjects.size() >= purgeAt) {
        for (auto it = spawnedObjects.begin(); it != spawnedObjects.end();)
            it = it->second.obj ? std::next(it) : Untrack(it);
        purgeAt = std::max<size_t>(64, spawnedObjects.size() * 2);
    }
    const uint64_t id = obj->GetInstanceID();
    // Overwriting a record with the same id would leave its old entry behind in spawnedByPrefab,
    // so it is removed properly first.
    if (auto it = spawnedObjects.find(id); it != spawnedObjects.end()) Untrack(it);
    auto& copies = spawnedByPrefab[prefab];
    // The size before the push is the index that the next line fills.
    spawnedObjects[id] = {obj, prefab, copies.size()};
    copies.push_back({id, obj});
}

// Removes in constant time by moving the last entry into the gap. With copies A, B, C, removing A
// puts C in slot 0, sets the slot in C's record to 0 and pops the end. The returned iterator lets
// callers erase while they walk the map.
ObjectPool::SpawnedMap::iterator ObjectPool::Untrack(SpawnedMap::iterator it) {
    auto& copies = spawnedByPrefab[it->second.prefab];
    const size_t slot = it->second.slot;
    if (slot + 1 != copies.size()) {
        copies[slot] = std::move(copies.back());
        spawnedObjects.find(copies[slot].id)->second.slot = slot;
    }
    copies.pop_back();
    return spawnedObjects.erase(it);
}

GameObject* ObjectPool::Spawn(PrefabRef ref, Transform* parent, Vector3 position, Vector3 rotation) {
    Prefab* prefab = Require(ref, "Spawn");
    ObjectPool& pool = instance();
    // Remembered separately from obj, because a pooled prefab whose list has run dry also gets a
    // new copy, and that copy must be tracked too.
    bool pooled = pool.pooledObjects.count(prefab) > 0;
    GameObject* obj = pooled ? pool.TakePooled(*prefab) : nullptr;
    if (!obj) obj = pool.MakeInactiveCopy(*prefab, parent);
    if (obj->activeSelf()) obj->SetActive(false); // placed before its OnEnable runs

    Transform& t = obj->transform();
    // A reused copy still hangs under the pool's object. The local placement is set after the
    // move, so it is relative to the new parent.
    t.SetParent(parent, false);
    t.localPosition(position);
    t.localEulerAngles(rotation);
    t.localScale(Vector3::one());
    // Tracked before activation so that the copy's own OnEnable already sees itself as spawned.
    if (pooled) pool.Track(obj, prefab);
    obj->SetActive(true);
    return obj;
}

void ObjectPool::Recycle(GameObject* obj) {
    Require(obj, "Recycle");
    ObjectPool& pool = instance();
    auto it = pool.spawnedObjects.find(obj->GetInstanceID());
    // The handle is compared as well as the id, so a record whose object is gone does not count as
    // a match.
    if (it != pool.spawnedObjects.end() && it->second.obj == obj) {
        auto list = pool.pooledObjects.find(it->second.prefab);
        if (list != pool.pooledObjects.end()) list->second.emplace_back(obj);
        // Untracked before the copy is moved and deactivated, so code that reacts to the
        // deactivation already sees IsSpawned return false. The record's prefab is read above
        // because this call erases the record.
        pool.Untrack(it);
        obj->transform().SetParent(&pool.transform(), false);
        obj->SetActive(false);
        return;
    }
    // From here the object is destroyed: it is a copy of a prefab without a pool, an object the
    // pool never made, or a copy that was already recycled.
    if (it != pool.spawnedObjects.end()) pool.Untrack(it);
    obj->transform().SetParent(&pool.transform(), false);
    Destroy(obj);
}

void ObjectPool::Recycle(Component* component) {
    if (!component) throw std::invalid_argument("ObjectPool.Recycle: the object is null");
    Recycle(&component->gameObject());
}

// Appends the living tracked copies of one prefab, or of all prefabs when it is null. Only the
// null case also purges dead records as it goes.
void ObjectPool::CollectSpawned(Prefab* prefab, std::vector<GameObject*>& out) {
    std::vector<std::pair<uint64_t, GameObject*>> found;
    if (prefab) {
        if (auto list = spawnedByPrefab.find(prefab); list != spawnedByPrefab.end())
            for (const SpawnedCopy& copy : list->second)
                if (GameObject* obj = copy.obj.get()) found.emplace_back(copy.id, obj);
    } else {
        for (auto it = spawnedObjects.begin(); it != spawnedObjects.end();) {
            if (!it->second.obj) {
                it = Untrack(it);
                continue;
            }
            found.emplace_back(it->first, it->second.obj.get());
            ++it;
        }
    }
    // Neither container keeps a useful order; pairs compare by id first, which gives the order of
    // creation.
    std::sort(found.begin(), found.end());
    for (const auto& entry : found)
        out.push_back(entry.second);
}

void ObjectPool::RecycleAll(PrefabRef ref) {
    Prefab* prefab = Require(ref, "RecycleAll");
    ObjectPool& pool = instance();
    // Swapped out so that a recycle hook calling RecycleAll again gets a list of its own.
    std::vector<GameObject*> list;
    list.swap(tempList);
    list.clear();
    // Recycle untracks each copy and so reorders the pool's own lists, which is why the loop walks
    // a snapshot.
    pool.CollectSpawned(prefab, list);
    for (GameObject* obj : list)
        Recycle(obj);
    list.clear();
    // Hands the buffer back so that the next call can reuse its capacity.
    tempList.swap(list);
}

void ObjectPool::RecycleAll() {
    ObjectPool& pool = instance();
    std::vector<GameObject*> list;
    list.swap(tempList);
    list.clear();
    // A null prefab selects the copies of every pooled prefab. Copies spawned without a pool are
    // untracked and stay in the scene.
    pool.CollectSpawned(nullptr, list);
    for (GameObject* obj : list)
        Recycle(obj);
    list.clear();
    tempList.swap(list);
}

// False for a copy whose prefab had no pool when it was spawned, as only pooled spawns are
// tracked.
bool ObjectPool::IsSpawned(const GameObject* obj) {
    if (!obj) throw std::invalid_argument("ObjectPool.IsSpawned: the object is null");
    ObjectPool& pool = instance();
    auto it = pool.spawnedObjects.find(obj->GetInstanceID());
    return it != pool.spawnedObjects.end() && it->second.obj == obj;
}

int ObjectPool::CountPooled(PrefabRef ref) {
    Prefab* prefab = Require(ref, "CountPooled");
    ObjectPool& pool = instance();
    auto it = pool.pooledObjects.find(prefab);
    if (it == pool.pooledObjects.end()) return 0;
    int n = 0;
    for (auto& copy : it->second)
        if (Alive(copy)) ++n;
    return n;
}

int ObjectPool::CountSpawned(PrefabRef ref) {
    Prefab* prefab = Require(ref, "CountSpawned");
    ObjectPool& pool = instance();
    auto it = pool.spawnedByPrefab.find(prefab);
    if (it == pool.spawnedByPrefab.end()) return 0;
    int n = 0;
    for (const SpawnedCopy& copy : it->second)
        if (copy.obj) ++n; // copies destroyed elsewhere stay listed until the next purge
    return n;
}

int ObjectPool::CountAllPooled() {
    int n = 0;
    for (auto& [prefab, list] : instance().pooledObjects)
        for (auto& copy : list)
            if (Alive(copy)) ++n;
    return n;
}

std::vector<GameObject*>& ObjectPool::GetPooled(PrefabRef ref, std::vector<GameObject*>& list,
                                                bool appendList) {
    // Checked before the list is cleared, so a null prefab leaves the caller's list untouched.
    Prefab* prefab = Require(ref, "GetPooled");
    if (!appendList) list.clear();
    ObjectPool& pool = instance();
    if (auto it = pool.pooledObjects.find(prefab); it != pool.pooledObjects.end())
        for (auto& copy : it->second)
            if (Alive(copy)) list.push_back(copy.get());
    return list;
}

std::vector<GameObject*> ObjectPool::GetPooled(PrefabRef ref) {
    std::vector<GameObject*> list;
    GetPooled(ref, list, false);
    return list;
}

std::vector<GameObject*>& ObjectPool::GetSpawned(PrefabRef ref, std::vector<GameObject*>& list,
                                                 bool appendList) {
    Prefab* prefab = Require(ref, "GetSpawned");
    if (!appendList) list.clear();
    // Appends in order of instance id, after whatever appendList kept.
    instance().CollectSpawned(prefab, list);
    return list;
}

std::vector<GameObject*> ObjectPool::GetSpawned(PrefabRef ref) {
    std::vector<GameObject*> list;
    GetSpawned(ref, list, false);
    return list;
}

// Goes by the children of the pool's object, not by its lists. The match is a case-sensitive
// substring test: "Coin" finds "BigCoin" but not "coin".
std::vector<GameObject*> ObjectPool::GetPooledByName(std::string_view name) {
    std::vector<GameObject*> out;
    for (Transform* child : instance().transform().children()) {
        GameObject& obj = child->gameObject();
        if (!obj.IsDestroying() && obj.name().find(name) != std::string::npos) out.push_back(&obj);
    }
    return out;
}

void ObjectPool::RemovePooledByName(std::string name) {
    ObjectPool& pool = instance();
    pool.StartRoutine(pool.RemoveAfterDelay(std::move(name)));
}

// The name is taken by value because the coroutine outlives the call that started it.
Routine ObjectPool::RemoveAfterDelay(std::string name) {
    co_await Wait::Seconds(0.05);
    // Gathered after the wait, so copies recycled during the delay are included. The result is a
    // separate list, which Destroy cannot disturb.
    std::vector<GameObject*> doomed = GetPooledByName(name);
    for (GameObject* obj : doomed)
        Destroy(obj);
    // Here the prefab's name decides, while above it was each object's own, so the two logged
    // counts can differ. A prefab whose entry is erased counts as unpooled until CreatePool is
    // called for it again.
    int pools = static_cast<int>(std::erase_if(pooledObjects, [&name](const auto& entry) {
        return entry.first->name().find(name) != std::string::npos;
    }));
    Log::Info("--RemovePooledByName '" + name + "' realObj: " + std::to_string(doomed.size()) +
              "   poolObj: " + std::to_string(pools));
}
