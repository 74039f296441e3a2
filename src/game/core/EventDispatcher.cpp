/*
 * Keeps the listener lists of the event bus, one map per delivery band. Adding or removing a
 * listener builds a new list and swaps it in, so a post that is walking a band's old list is not
 * disturbed. Listeners registered by callback are removed by a matching test, subscriptions by
 * their token.
 */
#include "game/core/EventDispatcher.h"

#include <algorithm>
#include <type_traits>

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

bool EventDispatcher::Append(DispatcherType eventType, EventID eventID, Entry entry) {
    Map* band = Band(eventType);
    if (!band) return false; // unknown band: ignored without a message
    List& list = (*band)[eventID];
    // Copied rather than extended in place, because a running post may still share the old list.
    auto next = list ? std::make_shared<std::vector<Entry>>(*list) : std::make_shared<std::vector<Entry>>();
    next->push_back(std::move(entry));
    list = std::move(next);
    return true;
}

namespace {
// Swaps in a copy of `list` without the element at `skip`.
template <class List, class It> List Without(const List& list, It skip) {
    auto next = std::make_shared<std::remove_const_t<typename List::element_type>>();
    next->reserve(list->size() - 1);
    for (auto i = list->begin(); i != list->end(); ++i)
        if (i != skip) next->push_back(*i);
    return next; // an empty list stays until a post drops it
}
} // namespace

// Takes out at most one match per band, the latest registered, so a callback registered twice in a
// band needs two removals.
void EventDispatcher::RemoveLast(EventID eventID, const std::function<bool(const Entry&)>& matches) {
    for (Map* band : {&_earlyListeners, &_normalListeners, &_lateListeners}) {
        auto it = band->find(eventID);
        if (it == band->end() || !it->second) continue;
        const auto& old = *it->second;
        auto last = std::find_if(old.rbegin(), old.rend(), matches);
        if (last == old.rend()) continue;
        // A reverse iterator's base lies one past its element: for a match at index 2,
        // `last.base()` is index 3 and the stepped one is index 2. The assignment may free the old
        // list, so `old` and `last` must not be used after it.
        it->second = Without(it->second, std::next(last).base());
    }
}

void EventDispatcher::RemoveToken(EventID eventID, std::uint64_t token) {
    for (Map* band : {&_earlyListeners, &_normalListeners, &_lateListeners}) {
        auto it = band->find(eventID);
        if (it == band->end() || !it->second) continue;
        const auto& old = *it->second;
        auto found =
            std::find_if(old.begin(), old.end(), [token](const Entry& e) { return e.token == token; });
        if (found == old.end()) continue;
        it->second = Without(it->second, found);
        // Tokens are not shared between registrations, so the search can stop here.
        return;
    }
}

void EventDispatcher::ClearAllListener() {
    _earlyListeners.clear();
    _lateListeners.clear();
    _normalListeners.clear();
}
