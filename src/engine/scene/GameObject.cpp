/*
 * Builds game objects and keeps their active state in step with their parents, while changes to
 * names, tags and activation go through the World. The constructor makes a transform the first
 * component; others enter through AttachComponent, which links them before the World learns of
 * them. Scene membership is read at the root of the tree, so a child's own scene pointer is not
 * consulted.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

GameObject::GameObject(std::string name, bool ui) {
    name_ = std::move(name);
    std::unique_ptr<Transform> t;
    if (ui)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    // components_ owns the transform; this pointer survives growth of the vector, which moves only
    // the unique_ptrs.
    transform_ = t.get();
    transform_->gameObject_ = this;
    // Set by hand because the transform does not pass through AttachComponent.
    transform_->hooks_ = ui ? SceneDetail::HooksOf<RectTransform>() : SceneDetail::HooksOf<Transform>();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent, bool ui) {
    return World::Current().CreateObject(std::move(name), parent, ui);
}

RectTransform* GameObject::rectTransform() const {
    return transform_->isRect() ? static_cast<RectTransform*>(transform_) : nullptr;
}

Scene* GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent())
        t = t->parent();
    return t->gameObject().scene_;
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_->parent_;
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return; // the subtree below already agrees
    // Stored before the children are visited, since each of them reads its parent's value.
    activeInHierarchy_ = now;
    // Those that left the start queue while inactive may start now.
    if (now)
        for (auto& c : components_)
            if (c->enabled_) {
                World::Current().QueueStart(*c);
                World::Current().ListForHooks(*c);
            }
    for (Transform* k : transform_->children_)
        k->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
    World::Current().SetActive(*this, value);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, uint8_t hooks) {
    // The owner, hooks and marks are set before Register, so the World receives a fully linked
    // component.
    c->gameObject_ = this;
    c->hooks_ = hooks;
    componentMarks_ |= c->marks_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    World::Current().Register(raw);
}

void GameObject::ForEachInHierarchy(const std::function<void(GameObject&)>& fn) {
    fn(*this);
    // A copy, so fn may add or move children without invalidating the loop. It is taken after fn
    // ran on this object, so children added by that call are visited.
    auto kids = transform_->children();
    for (Transform* k : kids)
        k->gameObject().ForEachInHierarchy(fn);
}

GameObject* GameObject::Find(std::string_view name) {
    return World::Current().FindNamed(name);
}

void GameObject::name(std::string n) {
    World::Current().Rename(*this, std::move(n));
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return World::Current().TaggedObjects(tag);
}

void GameObject::tag(std::string value) {
    // An unchanged tag skips the index update.
    if (value != tag_) World::Current().Retag(*this, std::move(value));
}

void Destroy(GameObject* obj) {
    if (obj) World::Current().MarkDestroy(obj);
}

void Destroy(Component* component) {
    if (component) World::Current().MarkDestroy(component);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    Transform* root = obj->transform().root();
    // Given a child, this moves its whole tree, because scene() looks only at the root.
    root->gameObject().scene_ = &SceneManager::persistentScene();
}

namespace SceneDetail {
const std::vector<Transform*>& ChildrenOf(const GameObject& obj) {
    return obj.transform().children();
}
GameObject* ParentOf(const GameObject& obj) {
    Transform* p = obj.transform().parent();
    return p ? &p->gameObject() : nullptr;
}
GameObject& ObjectOf(Transform* t) {
    return t->gameObject();
}
} // namespace SceneDetail
