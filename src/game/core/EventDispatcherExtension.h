#pragma once
#include "game/core/EventDispatcher.h"

class Component;

// Shortcuts for components. The listener or sender only names the caller and is not stored.
// Once the bus is gone (shutdown) Instance() has already warned; the call does nothing.
// There is no removal shortcut: release the Subscription, or remove on EventDispatcher::Instance()
// when it is not null.
namespace EventDispatcherExtension {
template <EventID Id>
void RegisterListener(const Component*, EventCallback<Id> callback,
                      DispatcherType eventType = DispatcherType::Normal) {
    if (auto* bus = EventDispatcher::Instance()) bus->RegisterListener<Id>(std::move(callback), eventType);
}

template <EventID Id, class C, class M>
[[nodiscard]] Subscription Subscribe(C* listener, M method,
                                     DispatcherType eventType = DispatcherType::Normal) {
    if (auto* bus = EventDispatcher::Instance()) return bus->Subscribe<Id>(listener, method, eventType);
    return {};
}

template <EventID Id>
requires std::is_void_v<EventArg<Id>>
void PostEvent(const Component*) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<Id>();
}

template <EventID Id, class V>
requires event_detail::PayloadFor<V, EventArg<Id>>
void PostEvent(const Component*, V&& value) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<Id>(std::forward<V>(value));
}
} // namespace EventDispatcherExtension
