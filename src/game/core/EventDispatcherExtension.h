#pragma once
#include <any>

#include "game/core/EventDispatcher.h"

// Shortcuts for components. The listener or sender only names the caller and is not stored.
// There is no removal shortcut: remove on EventDispatcher::Instance() when it is not null.
namespace EventDispatcherExtension {
void RegisterListener(const Component* listener, EventID eventID, EventCallback callback,
                      DispatcherType eventType = DispatcherType::Normal);
void PostEvent(const Component* sender, EventID eventID, const std::any& param = {});
void PostEvent(const Component* sender, EventID eventID, const char* text);
} // namespace EventDispatcherExtension
