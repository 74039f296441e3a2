/*
 * Finds layout sizes and drives the layout passes. The size queries ask an object's enabled layout
 * elements for their values and merge them by priority into one result per axis. Controllers
 * register into a shared list; a run takes the live ones under a root, orders them by depth, then
 * calls the horizontal setter on each before the vertical one. A shared stamp advances before both
 * passes, which tells layout groups when their cached inputs are out of date.
 */
#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace {
std::vector<Ref<Component>> g_controllers;
// Starts at 1 so that it differs from a group's initial stamp of 0 even before the first pass.
std::uint64_t g_stamp = 1;

struct Best {
    float value = 0;
    int priority = -2147483647;
    void Offer(float v, int p) {
        if (!(v >= 0)) return;
        // Offers of 50 at priority 0, 30 at priority 1 and 40 at priority 1 end at 40: priority
        // beats size, and size only settles ties. Negative and NaN offers were dropped above, so
        // with no opinion the value stays 0.
        if (p > priority || (p == priority && v > value)) value = v, priority = p;
    }
};

LayoutSizes Sizes(const RectTransform& rt, int axis) {
    Best mn, pref, flex;
    for (const auto& c : rt.gameObject().components()) {
        if (c.get() == &rt) continue; // every object has one; a failed cast is the slow kind
        auto* ub = dynamic_cast<const UIBehaviour*>(c.get());
        const ILayoutElement* e = ub ? ub->asLayoutElement() : nullptr;
        if (!e || !c->isActiveAndEnabled()) continue;
        int p = e->layoutPriority();
        if (axis == 0) {
            mn.Offer(e->minWidth(), p), pref.Offer(e->preferredWidth(), p), flex.Offer(e->flexibleWidth(), p);
        } else {
            mn.Offer(e->minHeight(), p), pref.Offer(e->preferredHeight(), p),
                flex.Offer(e->flexibleHeight(), p);
        }
    }
    // A minimum of 80 with a preferred size of 50 reports 80 for both.
    return {mn.value, std::max(pref.value, mn.value), flex.value};
}

int Depth(const Component& c) {
    int d = 0;
    for (const Transform* t = c.transform().parent(); t; t = t->parent())
        ++d;
    return d;
}

void Run(const RectTransform* root) {
    ++g_stamp;
    struct Item {
        ILayoutController* controller;
        Component* component;
        int depth;
        bool self;
        size_t order;
    };
    std::vector<Item> items;
    // Empty references must go first, since the loop below dereferences each entry unchecked.
    std::erase_if(g_controllers, [](const Ref<Component>& r) { return !r; });
    for (size_t i = 0; i < g_controllers.size(); ++i) {
        Component* c = g_controllers[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (root && &c->transform() != root && !c->transform().IsChildOf(root)) continue;
        auto* lc = dynamic_cast<ILayoutController*>(c);
        if (!lc) continue;
        items.push_back({lc, c, Depth(*c), dynamic_cast<ILayoutSelfController*>(c) != nullptr, i});
    }
    // Parents before children; on one object the fitters first.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        if (&a.component->gameObject() == &b.component->gameObject()) return a.self && !b.self;
        return false;
    });
    for (auto& it : items)
        if (it.component->isActiveAndEnabled()) it.controller->SetLayoutHorizontal();
    // Heights cached while widths were still being set would otherwise survive into the vertical
    // pass.
    ++g_stamp;
    for (auto& it : items)
        if (it.component->isActiveAndEnabled()) it.controller->SetLayoutVertical();
}
} // namespace

namespace LayoutUtility {

LayoutSizes GetSizes(const RectTransform& rt, int axis) {
    return Sizes(rt, axis);
}

float GetMinSize(const RectTransform& rt, int axis) {
    return Sizes(rt, axis).min;
}

float GetPreferredSize(const RectTransform& rt, int axis) {
    return Sizes(rt, axis).preferred;
}

float GetFlexibleSize(const RectTransform& rt, int axis) {
    return Sizes(rt, axis).flexible;
}

bool IgnoresLayout(const RectTransform& rt) {
    for (const auto& c : rt.gameObject().components()) {
        if (c.get() == &rt) continue;
        auto* ub = dynamic_cast<const UIBehaviour*>(c.get());
        if (ub && ub->ignoresLayout() && c->isActiveAndEnabled()) return true;
    }
    return false;
}

void Rebuild(RectTransform& root) {
    Run(&root);
}

void RebuildAll() {
    Run(nullptr);
}

std::uint64_t PassStamp() {
    return g_stamp;
}

void RegisterController(Component* c) {
    // A second registration is ignored, so a controller runs once per pass.
    for (auto& r : g_controllers)
        if (r.get() == c) return;
    g_controllers.emplace_back(c);
}

void UnregisterController(Component* c) {
    std::erase_if(g_controllers, [c](const Ref<Component>& r) { return !r || r.get() == c; });
}

} // namespace LayoutUtility
