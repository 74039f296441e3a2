#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

World& World::Current() {
    static World w;
    return w;
}

void World::Guard(Component& c, const char* hook, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string("Exception in ") + hook + " of \"" + c.gameObject().name() +
                       "\": " + e.what());
    } catch (...) {
        Log::Exception(std::string("Unknown exception in ") + hook + " of \"" + c.gameObject().name() + "\"");
    }
}

GameObject* World::CreateObject(std::string name, GameObject* parent, bool ui) {
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name), ui));
    GameObject* raw = obj.get();
    objects_.emplace(raw, std::move(obj));
    if (parent) {
        raw->transform_->parent_ = &parent->transform();
        parent->transform().children_.push_back(raw->transform_);
        raw->RefreshActiveInHierarchy();
    } else {
        raw->scene_ = creationScene ? creationScene : SceneManager::GetActiveScene();
        rootOrder_.push_back(raw);
    }
    Register(raw->transform_);
    return raw;
}

void World::Register(Component* c) {
    components_.push_back(c);
    unstarted_.push_back(c);
    if (c->gameObject().activeInHierarchy()) AwakeAndEnable(*c);
}

void World::AwakeAndEnable(Component& c) {
    if (c.IsDestroying()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject().activeInHierarchy() && !c.IsDestroying()) {
        c.enabledCalled_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void World::Activate(GameObject& obj) {
    auto comps = obj.components_.size();
    for (size_t i = 0; i < comps && i < obj.components_.size(); ++i) {
        if (!obj.activeInHierarchy()) return; // a hook deactivated it again
        AwakeAndEnable(*obj.components_[i]);
    }
    auto kids = obj.transform_->children_;
    for (Transform* k : kids)
        if (k->gameObject().activeSelf_ && obj.activeInHierarchy()) Activate(k->gameObject());
}

void World::Deactivate(GameObject& obj) {
    auto comps = obj.components_.size();
    for (size_t i = 0; i < comps && i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        RoutineScheduler::Current().StopAll(&c);
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            Guard(c, "OnDisable", [&] { c.OnDisable(); });
        }
    }
    auto kids = obj.transform_->children_;
    for (Transform* k : kids)
        if (k->gameObject().activeSelf_) Deactivate(k->gameObject());
}

void World::SetActive(GameObject& obj, bool value) {
    if (obj.activeSelf_ == value) return;
    bool was = obj.activeInHierarchy();
    obj.activeSelf_ = value;
    obj.RefreshActiveInHierarchy();
    bool now = obj.activeInHierarchy();
    if (was && !now) Deactivate(obj);
    if (!was && now) Activate(obj);
}

void World::SetEnabled(Component& c, bool value) {
    if (c.enabled_ == value) return;
    c.enabled_ = value;
    if (!c.gameObject_ || !c.gameObject().activeInHierarchy()) return;
    if (value) {
        AwakeAndEnable(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::OnReparented(GameObject& obj, Scene* oldScene, bool wasActive) {
    rootOrder_.erase(std::remove(rootOrder_.begin(), rootOrder_.end(), &obj), rootOrder_.end());
    if (!obj.transform_->parent_) {
        obj.scene_ = oldScene;
        rootOrder_.push_back(&obj);
    } else {
        obj.scene_ = nullptr;
    }
    bool now = obj.activeInHierarchy();
    if (wasActive && !now) Deactivate(obj);
    if (!wasActive && now) Activate(obj);
}

void World::MarkDestroy(GameObject* obj) {
    if (!obj || obj->destroying_ || !objects_.count(obj)) return;
    obj->ForEachInHierarchy([](GameObject& o) {
        o.destroying_ = true;
        for (auto& c : o.components_)
            c->destroying_ = true;
    });
    pendingObjects_.push_back(obj);
}

void World::MarkDestroy(Component* c) {
    if (!c || c->destroying_) return;
    if (c == c->gameObject_->transform_) {
        Log::Error("Destroying a Transform is not allowed; destroy the GameObject instead");
        return;
    }
    c->destroying_ = true;
    pendingComponents_.push_back(c);
}

void World::DestroyNow(GameObject* obj) {
    if (!obj || !objects_.count(obj)) return;
    // Children first, so every OnDestroy still finds its parent.
    auto kids = obj->transform_->children_;
    for (Transform* k : kids)
        DestroyNow(&k->gameObject());
    for (auto& c : obj->components_) {
        RoutineScheduler::Current().StopAll(c.get());
        if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    obj->transform_->DetachFromParent();
    for (auto& c : obj->components_)
        ForgetComponent(c.get());
    componentsDirty_ = true;
    rootOrder_.erase(std::remove(rootOrder_.begin(), rootOrder_.end(), obj), rootOrder_.end());
    Untag(*obj);
    objects_.erase(obj);
}

void World::FlushDestroyed() {
    for (int guard = 0; guard < 16 && (!pendingObjects_.empty() || !pendingComponents_.empty()); ++guard) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject* owner = c->gameObject_;
            RoutineScheduler::Current().StopAll(c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Guard(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            ForgetComponent(c);
            componentsDirty_ = true;
            auto& v = owner->components_;
            v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
        }
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& ref : objs) {
            GameObject* o = ref.get();
            if (!o) continue;
            if (o->activeInHierarchy()) Deactivate(*o);
            DestroyNow(o);
        }
    }
    CompactComponents();
}

void World::DestroySceneObjects(Scene* scene) {
    for (GameObject* o : RootObjects(scene))
        MarkDestroy(o);
    // Only this scene's objects: leave other pending destructions for the end of the frame.
    auto objs = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (auto& ref : objs) {
        GameObject* o = ref.get();
        if (!o) continue;
        if (o->scene() != scene) {
            pendingObjects_.push_back(o);
            continue;
        }
        if (o->activeInHierarchy()) Deactivate(*o);
        DestroyNow(o);
    }
    CompactComponents();
}

void World::DestroyAll() {
    auto roots = rootOrder_;
    for (GameObject* o : roots)
        MarkDestroy(o);
    FlushDestroyed();
    objects_.clear();
    rootOrder_.clear();
    components_.clear();
    unstarted_.clear();
    pendingComponents_.clear();
    pendingObjects_.clear();
    tagged_.clear();
}

void World::CompactComponents() {
    if (!componentsDirty_) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    componentsDirty_ = false;
}

void World::ForgetComponent(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) *it = nullptr;
    if (c->started_) return;
    it = std::find(unstarted_.begin(), unstarted_.end(), c);
    if (it != unstarted_.end()) *it = nullptr;
}

// Only the components not started yet, in creation order: the started ones are most of them.
void World::CallStarts() {
    size_t n = unstarted_.size();
    bool holes = false;
    for (size_t i = 0; i < n && i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        holes |= !c;
        if (!c || c->started_ || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        unstarted_[i] = nullptr;
        holes = true;
        if (c->hooks_ & SceneDetail::Hook::Start) Guard(*c, "Start", [c] { c->Start(); });
    }
    // Removed only here, so that a destruction during a Start never shifts the loop above.
    if (holes) unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), nullptr), unstarted_.end());
}

void World::CallFixedUpdate() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->hooks_ & SceneDetail::Hook::FixedUpdate) && c->started_ && !c->IsDestroying() &&
            c->isActiveAndEnabled())
            Guard(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
    }
}

void World::CallUpdate() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->hooks_ & SceneDetail::Hook::Update) && c->started_ && !c->IsDestroying() &&
            c->isActiveAndEnabled())
            Guard(*c, "Update", [c] { c->Update(); });
    }
}

void World::CallLateUpdate() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && (c->hooks_ & SceneDetail::Hook::LateUpdate) && c->started_ && !c->IsDestroying() &&
            c->isActiveAndEnabled())
            Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

void World::ForEachActive(const std::function<void(Component&)>& fn) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && !c->IsDestroying() && c->isActiveAndEnabled()) fn(*c);
    }
}

void World::CallApplicationPause(bool paused) {
    ForEachActive(
        [paused](Component& c) { Guard(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void World::CallApplicationFocus(bool focused) {
    ForEachActive(
        [focused](Component& c) { Guard(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}

void World::CallApplicationQuit() {
    ForEachActive([](Component& c) { Guard(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

std::vector<GameObject*> World::RootObjects(const Scene* scene) const {
    std::vector<GameObject*> out;
    for (GameObject* o : rootOrder_)
        if (o->scene_ == scene) out.push_back(o);
    return out;
}

std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        out.push_back(o);
        for (Transform* k : o->transform_->children_)
            visit(&k->gameObject());
    };
    for (GameObject* o : rootOrder_)
        visit(o);
    return out;
}

void World::Retag(GameObject& obj, std::string tag) {
    Untag(obj);
    obj.tag_ = std::move(tag);
    if (obj.tag_ != GameObject::UntaggedTag) tagged_[obj.tag_].push_back(&obj);
}

void World::Untag(GameObject& obj) {
    auto it = tagged_.find(obj.tag_);
    if (it == tagged_.end()) return;
    std::erase(it->second, &obj);
    if (it->second.empty()) tagged_.erase(it);
}

std::vector<GameObject*> World::TaggedObjects(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (tag == GameObject::UntaggedTag) {
        for (GameObject* o : AllObjects())
            if (o->tag_ == tag && o->activeInHierarchy() && !o->IsDestroying()) out.push_back(o);
        return out;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy() && !o->IsDestroying()) out.push_back(o);
    SortInHierarchyOrder(out);
    return out;
}

// Callers may depend on the order a walk of the hierarchy gives (the autoplay's sums do), so the
// index's results come in that order: by root, then by sibling index at each level down.
void World::SortInHierarchyOrder(std::vector<GameObject*>& objs) const {
    if (objs.size() < 2) return;
    std::vector<std::pair<std::vector<size_t>, GameObject*>> keyed;
    keyed.reserve(objs.size());
    for (GameObject* o : objs) {
        std::vector<size_t> path;
        const Transform* t = o->transform_;
        for (; t->parent_; t = t->parent_)
            path.push_back(static_cast<size_t>(t->GetSiblingIndex()));
        path.push_back(static_cast<size_t>(std::find(rootOrder_.begin(), rootOrder_.end(), &t->gameObject()) -
                                           rootOrder_.begin()));
        std::reverse(path.begin(), path.end());
        keyed.emplace_back(std::move(path), o);
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < objs.size(); ++i)
        objs[i] = keyed[i].second;
}
