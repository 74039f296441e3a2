#include "game/core/EventDispatcher.h"

#include <algorithm>
#include <string>

EventDispatcher::Map* EventDispatcher::Band(DispatcherType eventType) {
    switch (eventType) {
    case DispatcherType::Early:
        return &_earlyListeners;
    case DispatcherType::Normal:
        return &_normalListeners;
    case DispatcherType::Late:
        return &_lateListeners;
    }
    return nullptr;
}

void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback, DispatcherType eventType) {
    Map* band = Band(eventType);
    if (!band) return; // unknown band: ignored without a message
    List& list = (*band)[eventID];
    auto next = list ? std::make_shared<std::vector<EventCallback>>(*list)
                     : std::make_shared<std::vector<EventCallback>>();
    next->push_back(std::move(callback));
    list = std::move(next);
}

void EventDispatcher::PostEvent(EventID eventID, const std::any& param) {
    Deliver(_earlyListeners, eventID, param);
    Deliver(_normalListeners, eventID, param);
    Deliver(_lateListeners, eventID, param);
}

void EventDispatcher::PostEvent(EventID eventID, const char* text) {
    PostEvent(eventID, text ? std::any(std::string(text)) : std::any());
}

void EventDispatcher::Deliver(Map& band, EventID eventID, const std::any& param) {
    auto it = band.find(eventID);
    if (it == band.end()) return;
    List snapshot = it->second;
    if (!snapshot || snapshot->empty()) {
        band.erase(it);
        return;
    }
    for (const EventCallback& callback : *snapshot)
        callback(param);
}

void EventDispatcher::RemoveLast(Map& band, EventID eventID, const EventCallback& callback) {
    auto it = band.find(eventID);
    if (it == band.end() || !it->second) return;
    const auto& old = *it->second;
    auto last = std::find(old.rbegin(), old.rend(), callback);
    if (last == old.rend()) return;
    auto next = std::make_shared<std::vector<EventCallback>>();
    next->reserve(old.size() - 1);
    auto skip = std::next(last).base();
    for (auto i = old.begin(); i != old.end(); ++i)
        if (i != skip) next->push_back(*i);
    it->second = std::move(next); // an empty list stays until a post drops it
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    RemoveLast(_earlyListeners, eventID, callback);
    RemoveLast(_normalListeners, eventID, callback);
    RemoveLast(_lateListeners, eventID, callback);
}

void EventDispatcher::ClearAllListener() {
    _earlyListeners.clear();
    _lateListeners.clear();
    _normalListeners.clear();
}
