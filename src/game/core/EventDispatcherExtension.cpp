#include "game/core/EventDispatcherExtension.h"

// Once the bus is gone (shutdown) Instance() has already warned; the call does nothing.
namespace EventDispatcherExtension {
void RegisterListener(const Component*, EventID eventID, EventCallback callback, DispatcherType eventType) {
    if (auto* bus = EventDispatcher::Instance())
        bus->RegisterListener(eventID, std::move(callback), eventType);
}

void PostEvent(const Component*, EventID eventID, const std::any& param) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent(eventID, param);
}

void PostEvent(const Component*, EventID eventID, const char* text) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent(eventID, text);
}
} // namespace EventDispatcherExtension
