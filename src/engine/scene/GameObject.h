#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/ComponentBase.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
// transform() hands out a Transform that callers use at once.
#include "engine/scene/Transform.h"

class Component;
class Transform;
class RectTransform;
class Scene;

namespace SceneDetail {
// dynamic_cast<T*>(c), its answer remembered per concrete class: a class always places its T part
// at the same offset, or has none. The casts that miss were most of a frame's GetComponent cost.
template <class T> T* As(Component* c) {
    if (!c) return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool isT = false;
    };
    // Two places a class may sit in, so that two classes meeting in one place do not keep
    // pushing each other out (each push is a full dynamic_cast).
    static thread_local Entry cache[64];
    const std::type_info* type = &typeid(*c);
    const size_t slot =
        static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58);
    Entry* e = &cache[slot];
    if (e->type != type) {
        Entry* other = &cache[slot ^ 1];
        if (other->type == type) {
            e = other;
        } else {
            T* t = dynamic_cast<T*>(c);
            if (e->type && !other->type)
                e = other;
            else if (e->type)
                *other = *e;
            *e = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
            return t;
        }
    }
    return e->isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e->offset) : nullptr;
}
} // namespace SceneDetail

class GameObject : public Object {
  public:
    static constexpr std::string_view UntaggedTag = "Untagged";

    // Creates an object under `parent` (none: a root object of the scene being built or the active
    // scene). UI objects get a RectTransform. The object is owned by the world; keep a Ref.
    static GameObject* Create(std::string name, GameObject* parent = nullptr, bool ui = false);
    static GameObject* CreateUI(std::string name, GameObject* parent = nullptr) {
        return Create(std::move(name), parent, true);
    }
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    RectTransform* rectTransform() const;
    Scene* scene() const;

    using Object::name;
    // Through the world, which keeps an index by name.
    void name(std::string n) override;

    // Set through the world, which keeps an index by tag.
    const std::string& tag() const { return tag_; }
    void tag(std::string value);
    int layer = 0;
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    // Kept current on every activation and reparenting, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), SceneDetail::HooksOf<T>());
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = SceneDetail::As<T>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = SceneDetail::As<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The marks of its components together (those being destroyed until they are gone).
    uint8_t componentMarks() const { return componentMarks_; }

    // The first active object with this name in any loaded scene.
    static GameObject* Find(std::string_view name);
    // Every active object whose tag matches, in hierarchy order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class World;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject(std::string name, bool ui);
    void AttachComponent(std::unique_ptr<Component> c, uint8_t hooks);
    void ForEachInHierarchy(const std::function<void(GameObject&)>& fn);
    // Recomputes activeInHierarchy from the parent's, and down the subtree where it changed.
    void RefreshActiveInHierarchy();

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    uint8_t componentMarks_ = 0;
    bool picked_ = false; // only while the world sorts a result in hierarchy order
    std::string tag_{UntaggedTag};
    Scene* scene_ = nullptr; // meaningful on root objects; children inherit
};

// Schedules destruction at the end of the frame (children go with their parent).
void Destroy(GameObject* obj);
void Destroy(Component* component);
// Moves a root object into the persistent scene, which survives scene loads.
void DontDestroyOnLoad(GameObject* obj);

namespace SceneDetail {
// Out of line so that these templates need no complete Transform.
const std::vector<Transform*>& ChildrenOf(const GameObject& obj);
GameObject* ParentOf(const GameObject& obj);
GameObject& ObjectOf(Transform* t);
} // namespace SceneDetail

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : SceneDetail::ChildrenOf(*this))
        if (auto* t = SceneDetail::ObjectOf(child).GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : GetComponents<T>())
        out.push_back(t);
    for (Transform* child : SceneDetail::ChildrenOf(*this))
        for (auto* t : SceneDetail::ObjectOf(child).GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = SceneDetail::ParentOf(*o))
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
