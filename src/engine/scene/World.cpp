/*
 * Owns the scene objects and runs the hooks of their components. Register gives each new component
 * a rising creation number, and the hook lists and the start queue are kept in that order.
 * MarkDestroy only flags and queues; FlushDestroyed runs the last hooks and frees the memory. List
 * entries of dropped components are nulled in place, so a running pass keeps its position, and
 * CompactComponents sweeps them out later. Indexes by name and by tag follow the objects, and
 * searches answer in hierarchy order.
 */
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

void World::LogHookFailure(Component& c, const char* hook, const char* what) {
    if (what)
        Log::Exception(std::string("Exception in ") + hook + " of \"" + c.gameObject().name() +
                       "\": " + what);
    else
        Log::Exception(std::string("Unknown exception in ") + hook + " of \"" + c.gameObject().name() + "\"");
}

GameObject* World::CreateObject(std::string name, GameObject* parent, bool ui) {
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name), ui));
    GameObject* raw = obj.get();
    objects_.emplace(raw, std::move(obj));
    named_[raw->name_].push_back(raw);
    if (parent) {
        // Linked directly rather than through SetParent: a new object has no world placement to
        // keep and no hooks to run yet.
        raw->transform_->parent_ = &parent->transform();
        parent->transform().children_.push_back(raw->transform_);
        raw->RefreshActiveInHierarchy();
    } else {
        // Only roots get a scene here and a place in rootOrder_. creationScene is set while a
        // scene's builder runs; otherwise the active scene takes the object.
        raw->scene_ = creationScene ? creationScene : SceneManager::GetActiveScene();
        rootOrder_.push_back(raw);
    }
    // Has to follow the linking, because Register wakes the component at once if the object is
    // active in the hierarchy.
    Register(raw->transform_);
    return raw;
}

void World::Register(Component* c) {
    // Rising numbers let push_back keep components_ sorted, which the binary search in
    // ForgetComponent needs.
    c->serial_ = nextSerial_++;
    const Slot slot{c->serial_, c};
    components_.push_back(slot);
    // Listed and queued before Awake runs, so components that Awake creates still come after this
    // one.
    if (c->enabled_ && c->gameObject_->activeInHierarchy_) ListForHooks(*c);
    QueueStart(*c);
    if (c->gameObject().activeInHierarchy()) AwakeAndEnable(*c);
}

void World::AwakeAndEnable(Component& c) {
    if (c.IsDestroying()) return;
    if (!c.awoken_) {
        // Set before the call, so an activation from within Awake does not run it again. A
        // disabled component on an active object gets its Awake too, but not OnEnable.
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    // Checked after Awake, which may have disabled, deactivated or destroyed the component.
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject().activeInHierarchy() && !c.IsDestroying()) {
        c.enabledCalled_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void World::Activate(GameObject& obj) {
    // The count is fixed here because components added by a hook are woken by their own Register;
    // the second bound covers a list that has shrunk.
    auto comps = obj.components_.size();
    for (size_t i = 0; i < comps && i < obj.components_.size(); ++i) {
        if (!obj.activeInHierarchy()) return; // a hook deactivated it again
        AwakeAndEnable(*obj.components_[i]);
    }
    // A copy, as hooks may add or move children during the loop. A child that is itself switched
    // off keeps its whole subtree asleep.
    auto kids = obj.transform_->children_;
    for (Transform* k : kids)
        if (k->gameObject().activeSelf_ && obj.activeInHierarchy()) Activate(k->gameObject());
}

void World::Deactivate(GameObject& obj) {
    auto comps = obj.components_.size();
    for (size_t i = 0; i < comps && i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        // Routines stop for every component, enabled or not; SetEnabled does not stop them.
        RoutineScheduler::Current().StopAll(&c);
        // Pairs OnDisable with an earlier OnEnable: a component that was not enabled gets neither.
        // Clearing the flag first keeps a nested deactivation from calling the hook twice.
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
    // Hooks follow the activity in the hierarchy, not the object's own switch. Under an inactive
    // parent both values are false, so only the switch changes.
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
    // On an inactive object only the flag is stored; AwakeAndEnable reads it when the object is
    // activated.
    if (!c.gameObject_ || !c.gameObject().activeInHierarchy()) return;
    if (value) QueueStart(c);
    if (value) ListForHooks(c);
    if (value) {
        AwakeAndEnable(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::OnReparented(GameObject& obj, Scene* oldScene, bool wasActive) {
    // Removed first in any case, so an object that becomes a root goes to the end of the root
    // order and is listed once.
    rootOrder_.erase(std::remove(rootOrder_.begin(), rootOrder_.end(), &obj), rootOrder_.end());
    if (!obj.transform_->parent_) {
        // A new root stays in the scene it was in before the move; a child has no scene_ of its
        // own.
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
    // The whole tree is flagged at once, so hook passes and searches by name or tag skip it from
    // now on. Only its top is queued, since DestroyNow walks down to the rest.
    obj->ForEachInHierarchy([](GameObject& o) {
        o.destroying_ = true;
        for (auto& c : o.components_)
            c->destroying_ = true;
    });
    pendingObjects_.push_back(obj);
}

void World::MarkDestroy(Component* c) {
    if (!c || c->destroying_) return;
    // The object's place in the tree hangs on this component, so it has to last as long as the
    // object.
    if (c == c->gameObject_->transform_) {
        Log::Error("Destroying a Transform is not allowed; destroy the GameObject instead");
        return;
    }
    c->destroying_ = true;
    pendingComponents_.push_back(c);
}

void World::DestroyNow(GameObject* obj) {
    // An object that is already gone is no longer in objects_, so a repeated call ends here.
    if (!obj || !objects_.count(obj)) return;
    // Children first, so every OnDestroy still finds its parent.
    auto kids = obj->transform_->children_;
    for (Transform* k : kids)
        DestroyNow(&k->gameObject());
    for (auto& c : obj->components_) {
        RoutineScheduler::Current().StopAll(c.get());
        // A component that was not woken gets no OnDestroy. OnDisable is not called here: callers
        // run Deactivate first.
        if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    obj->transform_->DetachFromParent();
    // Has to come before the erase below, which frees the components these lists point to.
    for (auto& c : obj->components_)
        ForgetComponent(c.get());
    componentsDirty_ = true;
    rootOrder_.erase(std::remove(rootOrder_.begin(), rootOrder_.end(), obj), rootOrder_.end());
    // Both look the object up by its own tag and name, so they need it still alive.
    Untag(*obj);
    Unname(*obj);
    objects_.erase(obj);
}

void World::FlushDestroyed() {
    // Hooks may destroy more objects, so the queues are drained in rounds. After 16 rounds the
    // rest waits for the next flush, which keeps hooks that go on destroying from hanging the
    // frame.
    for (int guard = 0; guard < 16 && (!pendingObjects_.empty() || !pendingComponents_.empty()); ++guard) {
        // Taken out of the member first, so hooks can queue further destructions without
        // disturbing this loop.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            // Null when the component has already gone, for instance together with its object.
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
            // Rebuilt from the remaining components: a bit of the removed one may be shared by
            // another, so it cannot just be cleared.
            owner->componentMarks_ = 0;
            for (auto& p : v)
                owner->componentMarks_ |= p->marks_;
        }
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& ref : objs) {
            GameObject* o = ref.get();
            if (!o) continue;
            // Runs OnDisable across the whole tree before the first OnDestroy.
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
    // A root marked earlier was not queued again above, but its older entry is found here and
    // handled now.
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
    // A copy, because destroying objects takes them out of rootOrder_.
    auto roots = rootOrder_;
    for (GameObject* o : roots)
        MarkDestroy(o);
    FlushDestroyed();
    // Drops whatever is left after the rounds of FlushDestroyed, without hooks. The other lists
    // hold plain pointers into these objects and must be emptied with them.
    objects_.clear();
    rootOrder_.clear();
    components_.clear();
    forgotten_ = 0;
    fixedUpdaters_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    startQueue_.clear();
    pendingComponents_.clear();
    pendingObjects_.clear();
    tagged_.clear();
    named_.clear();
}

void World::CompactComponents() {
    auto compact = [](std::vector<Slot>& list) { std::erase_if(list, [](const Slot& s) { return !s.c; }); };
    // The list of every component is long and its holes cost only a skip: it is swept once they
    // make up a quarter of it, not after every destruction.
    if (componentsDirty_ && forgotten_ * 4 >= components_.size()) {
        compact(components_);
        forgotten_ = 0;
    }
    if (componentsDirty_ || hookListsDirty_)
        for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
            compact(*list);
    // Holes may remain in components_ with the flags cleared; forgotten_ keeps their count for the
    // next destruction.
    componentsDirty_ = hookListsDirty_ = false;
}

void World::ForgetComponent(Component* c) {
    auto forget = [c](std::vector<Slot>& list) {
        // Nulled entries keep their serial, so the list stays sorted and can be searched with
        // holes in it.
        auto it = std::lower_bound(list.begin(), list.end(), c->serial_,
                                   [](const Slot& s, uint64_t serial) { return s.serial < serial; });
        if (it != list.end() && it->c == c) {
            it->c = nullptr;
            return true;
        }
        return false;
    };
    if (forget(components_)) ++forgotten_;
    // The bits in listed_ tell which hook lists hold the component, so the others need no search.
    if (c->listed_ & SceneDetail::Hook::FixedUpdate) forget(fixedUpdaters_);
    if (c->listed_ & SceneDetail::Hook::Update) forget(updaters_);
    if (c->listed_ & SceneDetail::Hook::LateUpdate) forget(lateUpdaters_);
    c->listed_ = 0;
    startQueue_.erase(c->serial_);
}

void World::ListForHooks(Component& c) {
    if (c.IsDestroying()) return;
    const Slot slot{c.serial_, &c};
    auto list = [&](std::vector<Slot>& into, uint8_t hook) {
        // Skips hooks the component does not have and lists it is already in, so it gets one entry
        // per list.
        if (!(c.hooks_ & hook) || (c.listed_ & hook)) return;
        c.listed_ |= hook;
        if (into.empty() || into.back().serial < slot.serial) {
            into.push_back(slot); // the common case: a new component
            return;
        }
        // An older component coming back: it must return to its place by creation number, not to
        // the end.
        auto it = std::lower_bound(into.begin(), into.end(), slot.serial,
                                   [](const Slot& s, uint64_t serial) { return s.serial < serial; });
        if (it != into.end() && it->serial == slot.serial) {
            it->c = &c; // its dropped place is still there
        } else {
            into.insert(it, slot);
            // Tells a CallHook pass in progress that its index may no longer be right. Reusing a
            // nulled place or appending moves nothing, so neither is counted.
            ++hookListsShifted_;
        }
    };
    list(fixedUpdaters_, SceneDetail::Hook::FixedUpdate);
    list(updaters_, SceneDetail::Hook::Update);
    list(lateUpdaters_, SceneDetail::Hook::LateUpdate);
}

void World::QueueStart(Component& c) {
    // A component whose Start has had its turn is not queued again when it is re-enabled.
    if (!c.started_ && !c.IsDestroying()) startQueue_.emplace(c.serial_, &c);
}

// Only the components waiting to start, in creation order. One found inactive leaves the queue and
// comes back when it is activated or enabled; one created during the pass waits for the next.
void World::CallStarts() {
    const uint64_t end = nextSerial_;
    for (auto it = startQueue_.begin(); it != startQueue_.end() && it->first < end;) {
        Component* c = it->second;
        const uint64_t next = it->first + 1;
        // Erased before the hook runs, since the hook may change the queue; the saved number finds
        // the way back.
        startQueue_.erase(it);
        if (!c->started_ && !c->IsDestroying() && c->enabled_ && c->gameObject_->activeInHierarchy_) {
            // Set even if the component has no Start hook, because CallHook passes over components
            // that are not started.
            c->started_ = true;
            if (c->hooks_ & SceneDetail::Hook::Start) Guard(*c, "Start", [c] { c->Start(); });
        }
        // A Start may have queued or dropped others: look again from where this one was.
        it = startQueue_.lower_bound(next);
    }
}

// The list is read by index, as a hook may add components (they wait for their Start), destroy
// some (they stay in place, nulled, until the end of the frame) or enable and activate others (put
// back in their place: after such an insertion the pass finds where it was by creation number).
// Those found disabled or inactive are dropped, nulled in place, so the pass costs the active ones.
template <class Call>
void World::CallHook(std::vector<Slot>& list, uint8_t hook, const char* name, Call call) {
    const uint64_t end = nextSerial_; // those created during the pass wait for their Start
    for (size_t i = 0; i < list.size(); ++i) {
        // A copy, as the hook may grow the list and move its storage.
        const Slot slot = list[i];
        // The list is sorted, so everything from here on is new as well.
        if (slot.serial >= end) break;
        Component* c = slot.c;
        if (!c) continue;
        if (c->IsDestroying() || !c->enabled_ || !c->gameObject_->activeInHierarchy_) {
            list[i].c = nullptr;
            // Without this, ListForHooks would take the component for listed and not put it back
            // once it is enabled again.
            c->listed_ &= static_cast<uint8_t>(~hook);
            hookListsDirty_ = true; // only the short hook lists need compacting
            continue;
        }
        // Keeps its entry and waits for the next CallStarts.
        if (!c->started_) continue;
        const uint64_t shifted = hookListsShifted_;
        Guard(*c, name, [&] { call(*c); });
        if (hookListsShifted_ != shifted) {
            // If the pass is at 7 in 3, 7, 9 and 4 is inserted, 7 moves to index 2. The search
            // finds 9 at index 3, i becomes 2 and the loop goes on with 9; keeping i at 1 would
            // call 7 twice.
            auto next = std::upper_bound(list.begin(), list.end(), slot.serial,
                                         [](uint64_t serial, const Slot& s) { return serial < s.serial; });
            i = static_cast<size_t>(next - list.begin()) - 1;
        }
    }
}

void World::CallFixedUpdate() {
    CallHook(fixedUpdaters_, SceneDetail::Hook::FixedUpdate, "FixedUpdate",
             [](Component& c) { c.FixedUpdate(); });
}

void World::CallUpdate() {
    CallHook(updaters_, SceneDetail::Hook::Update, "Update", [](Component& c) { c.Update(); });
}

void World::CallLateUpdate() {
    CallHook(lateUpdaters_, SceneDetail::Hook::LateUpdate, "LateUpdate",
             [](Component& c) { c.LateUpdate(); });
}

void World::ForEachActive(const std::function<void(Component&)>& fn) {
    // Components added by fn lie beyond this count and are left out; reading by index copes with
    // the list moving as it grows.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i].c;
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
    // Parents before children and siblings in order. Inactive objects and those marked for
    // destruction are included, so callers filter them.
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        out.push_back(o);
        for (Transform* k : o->transform_->children_)
            visit(&k->gameObject());
    };
    for (GameObject* o : rootOrder_)
        visit(o);
    return out;
}

GameObject* World::FindNamed(std::string_view name) const {
    auto it = named_.find(name);
    if (it == named_.end()) return nullptr;
    // Mostly one of that name is active, or none: then no order needs working out, only that
    // its root is in a loaded scene.
    GameObject* only = nullptr;
    int active = 0;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy() && !o->IsDestroying()) only = o, ++active;
    if (active == 0) return nullptr;
    if (active == 1) {
        const Transform* t = only->transform_;
        while (t->parent_)
            t = t->parent_;
        return std::find(rootOrder_.begin(), rootOrder_.end(), &t->gameObject()) != rootOrder_.end()
                   ? only
                   : nullptr;
    }
    GameObject* best = nullptr;
    std::vector<size_t> bestPath;
    for (GameObject* o : it->second) {
        if (!o->activeInHierarchy() || o->IsDestroying()) continue;
        std::vector<size_t> path = HierarchyPath(*o);
        // An empty path means the root is not listed. The others compare number by number, a
        // parent before its children: {0, 2} comes before {0, 2, 1}, and that before {1}. The
        // smallest is what a walk would meet first.
        if (path.empty() || (best && !(path < bestPath))) continue;
        best = o;
        bestPath = std::move(path);
    }
    return best;
}

void World::Rename(GameObject& obj, std::string name) {
    // Not in the name index yet: CreateObject enters the object under the name it has by then.
    if (!objects_.count(&obj)) {
        obj.name_ = std::move(name);
        return;
    }
    // Must run before name_ changes, as it searches under the old name.
    Unname(obj);
    obj.name_ = std::move(name);
    named_[obj.name_].push_back(&obj);
}

void World::Unname(GameObject& obj) {
    auto it = named_.find(obj.name_);
    if (it == named_.end()) return;
    std::erase(it->second, &obj);
    // Dropping empty entries keeps names no longer in use from piling up.
    if (it->second.empty()) named_.erase(it);
}

std::vector<size_t> World::HierarchyPath(const GameObject& obj) const {
    std::vector<size_t> path;
    const Transform* t = obj.transform_;
    // Collected from the object upward and reversed at the end, so the root's position leads: the
    // third child of the second root gives {1, 2}.
    for (; t->parent_; t = t->parent_)
        path.push_back(static_cast<size_t>(t->GetSiblingIndex()));
    auto root = std::find(rootOrder_.begin(), rootOrder_.end(), &t->gameObject());
    if (root == rootOrder_.end()) return {};
    path.push_back(static_cast<size_t>(root - rootOrder_.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

void World::Retag(GameObject& obj, std::string tag) {
    Untag(obj);
    obj.tag_ = std::move(tag);
    // Untagged objects stay out of the index; TaggedObjects walks the whole hierarchy when asked
    // for them.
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
    out.reserve(it->second.size());
    for (GameObject* o : it->second)
        if (o->activeInHierarchy() && !o->IsDestroying()) out.push_back(o);
    // Entries are appended as tags are set, so their order has to be worked out here.
    SortInHierarchyOrder(out);
    return out;
}

// Callers may depend on the order a walk of the hierarchy gives (the autoplay's sums do), so the
// index's results come in that order: by root, then by sibling index at each level down.
void World::SortInHierarchyOrder(std::vector<GameObject*>& objs) const {
    if (objs.size() < 2) return;
    // Mostly siblings (the falling objects share a holder): their sibling indices are the order.
    const Transform* parent = objs.front()->transform_->parent_;
    if (std::all_of(objs.begin(), objs.end(),
                    [parent](GameObject* o) { return o->transform_->parent_ == parent; })) {
        if (parent) {
            // One pass over the siblings picks the marked ones in their order.
            for (GameObject* o : objs)
                o->picked_ = true;
            size_t n = 0;
            // Each marked object is a child of this parent, so the walk meets them all, refills
            // objs and leaves no flag set for the next call.
            for (Transform* t : parent->children_)
                if (GameObject& g = t->gameObject(); g.picked_) {
                    g.picked_ = false;
                    objs[n++] = &g;
                }
            return;
        }
        // All are roots here, so the position in rootOrder_ alone is the sort key.
        std::vector<std::pair<size_t, GameObject*>> keyed;
        keyed.reserve(objs.size());
        for (GameObject* o : objs)
            keyed.emplace_back(
                static_cast<size_t>(std::find(rootOrder_.begin(), rootOrder_.end(), o) - rootOrder_.begin()),
                o);
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < objs.size(); ++i)
            objs[i] = keyed[i].second;
        return;
    }
    std::vector<std::pair<std::vector<size_t>, GameObject*>> keyed;
    keyed.reserve(objs.size());
    for (GameObject* o : objs) {
        std::vector<size_t> path;
        const Transform* t = o->transform_;
        for (; t->parent_; t = t->parent_)
            path.push_back(static_cast<size_t>(t->GetSiblingIndex()));
        // Unlike in HierarchyPath, a root missing from the list does not drop the object: with 3
        // roots its path starts with 3, which sorts it last.
        path.push_back(static_cast<size_t>(std::find(rootOrder_.begin(), rootOrder_.end(), &t->gameObject()) -
                                           rootOrder_.begin()));
        std::reverse(path.begin(), path.end());
        keyed.emplace_back(std::move(path), o);
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < objs.size(); ++i)
        objs[i] = keyed[i].second;
}
