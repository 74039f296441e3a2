#pragma once
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventData.h"

// Interfaces a component implements to receive UI events. The event system looks for them on the
// object under the pointer, then on its parents (the first object with a handler takes it).
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
struct IMoveHandler {
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& eventData) = 0;
};
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
struct ICancelHandler {
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

namespace ExecuteEvents {

// Enabled components of `obj` implementing H, in component order.
template <class H> std::vector<H*> HandlersOn(const GameObject& obj) {
    std::vector<H*> out;
    if (!obj.activeInHierarchy()) return out;
    for (const auto& c : obj.components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled() && !c->IsDestroying())
            out.push_back(h);
    return out;
}

// Calls `fn(handler)` on every H of `target`; true when there was one. A failure escaping a
// handler is logged naming the object, and the others still run.
template <class H, class F> bool Execute(GameObject* target, F&& fn) {
    if (!target) return false;
    auto handlers = HandlersOn<H>(*target);
    for (H* h : handlers) {
        auto* comp = dynamic_cast<Component*>(h);
        World::Guard(*comp, "a UI event handler", [&] { fn(*h); });
    }
    return !handlers.empty();
}

// The first object from `root` upwards that has an enabled H.
template <class H> GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* o = root; o; o = SceneDetail::ParentOf(*o))
        if (!HandlersOn<H>(*o).empty()) return o;
    return nullptr;
}

// Executes on the first object from `root` upwards that handles H; returns that object.
template <class H, class F> GameObject* ExecuteHierarchy(GameObject* root, F&& fn) {
    GameObject* handler = GetEventHandler<H>(root);
    if (handler) Execute<H>(handler, fn);
    return handler;
}

} // namespace ExecuteEvents
