#pragma once
#include <any>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/core/DispatcherType.h"
#include "game/core/EventID.h"
#include "game/core/LazySingleton.h"

// A listener callback; the payload is empty for "none". Equal when made from the same
// (receiver, method), so a freshly made callback removes the registered one.
using EventCallback = Delegate<void(const std::any&)>;

// The process-wide publish/subscribe bus. A post walks Early, then Normal, then Late, each over a
// snapshot of its list. Nothing is caught: a failing callback ends the post and reaches the poster.
class EventDispatcher : public LazySingleton<EventDispatcher> {
public:
    static constexpr const char* TypeName = "EventDispatcher";

    void RegisterListener(EventID eventID, EventCallback callback,
                          DispatcherType eventType = DispatcherType::Normal);
    void PostEvent(EventID eventID, const std::any& param = {});
    // Text payloads travel as std::string, whatever the poster wrote.
    void PostEvent(EventID eventID, const char* text);
    void RemoveListener(EventID eventID, const EventCallback& callback);
    void ClearAllListener();

private:
    // Lists are immutable once stored: changes swap in a new list, so a snapshot is one copy of a pointer.
    using List = std::shared_ptr<const std::vector<EventCallback>>;
    using Map = std::unordered_map<EventID, List>;

    Map* Band(DispatcherType eventType);
    static void Deliver(Map& band, EventID eventID, const std::any& param);
    static void RemoveLast(Map& band, EventID eventID, const EventCallback& callback);

    Map _earlyListeners;
    Map _lateListeners;
    Map _normalListeners;
};
