#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Subscription.h"
#include "game/core/DispatcherType.h"
#include "game/core/EventID.h"
#include "game/core/EventPayload.h"
#include "game/core/LazySingleton.h"

// A listener callback of event `Id`, with the signature its payload table entry gives. Equal when
// made from the same (receiver, method), so a freshly made callback removes the registered one.
template <EventID Id> using EventCallback = Delegate<EventSignature<Id>>;

// The process-wide publish/subscribe bus. A post walks Early, then Normal, then Late, each over a
// snapshot of its list. Nothing is caught: a failing callback ends the post and reaches the poster.
class EventDispatcher : public LazySingleton<EventDispatcher> {
  public:
    static constexpr const char* TypeName = "EventDispatcher";

    template <EventID Id>
    void RegisterListener(EventCallback<Id> callback, DispatcherType eventType = DispatcherType::Normal) {
        Append(eventType, Id, MakeEntry<Id>(std::move(callback), 0));
    }
    template <EventID Id> void RemoveListener(const EventCallback<Id>& callback) {
        RemoveLast(Id, [&](const Entry& e) { return e.token == 0 && Held<Id>(e) == callback; });
    }

    // Registers until the returned handle is released; releasing removes exactly this registration.
    template <EventID Id>
    [[nodiscard]] Subscription Subscribe(EventCallback<Id> callback,
                                         DispatcherType eventType = DispatcherType::Normal) {
        const std::uint64_t token = ++lastToken_;
        if (!Append(eventType, Id, MakeEntry<Id>(std::move(callback), token))) return {};
        return Subscription([alive = std::weak_ptr<EventDispatcher*>(self_), token] {
            if (auto bus = alive.lock()) (*bus)->RemoveToken(Id, token);
        });
    }
    template <EventID Id, class C, class M>
    [[nodiscard]] Subscription Subscribe(C* receiver, M method,
                                         DispatcherType eventType = DispatcherType::Normal) {
        return Subscribe<Id>(EventCallback<Id>(receiver, method), eventType);
    }

    template <EventID Id>
    requires std::is_void_v<EventArg<Id>>
    void PostEvent() {
        Deliver(Id, [](const Entry& e) { Held<Id>(e)(); });
    }
    template <EventID Id, class V>
    requires event_detail::PayloadFor<V, EventArg<Id>>
    void PostEvent(V&& value) {
        const EventArg<Id> param = event_detail::MakePayload<EventArg<Id>>(std::forward<V>(value));
        Deliver(Id, [&param](const Entry& e) { Held<Id>(e)(param); });
    }

    void ClearAllListener();

  private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class D> struct TypedSlot : Slot {
        explicit TypedSlot(D d) : callback(std::move(d)) {}
        D callback;
    };
    struct Entry {
        std::shared_ptr<const Slot> slot;
        std::uint64_t token = 0; // 0: registered by callback, removed by an equal callback
    };
    // Lists are immutable once stored: changes swap in a new list, so a snapshot is one copy of a pointer.
    using List = std::shared_ptr<const std::vector<Entry>>;
    using Map = std::unordered_map<EventID, List>;

    template <EventID Id> static Entry MakeEntry(EventCallback<Id> callback, std::uint64_t token) {
        return {std::make_shared<TypedSlot<EventCallback<Id>>>(std::move(callback)), token};
    }
    // Every entry under a number was made by MakeEntry of that number.
    template <EventID Id> static const EventCallback<Id>& Held(const Entry& e) {
        return static_cast<const TypedSlot<EventCallback<Id>>&>(*e.slot).callback;
    }

    Map* Band(DispatcherType eventType);
    bool Append(DispatcherType eventType, EventID eventID, Entry entry);
    // Templates, so a post calls its listeners without a std::function in between.
    template <class Call> void Deliver(EventID eventID, const Call& call) {
        DeliverBand(_earlyListeners, eventID, call);
        DeliverBand(_normalListeners, eventID, call);
        DeliverBand(_lateListeners, eventID, call);
    }
    template <class Call> static void DeliverBand(Map& band, EventID eventID, const Call& call) {
        auto it = band.find(eventID);
        if (it == band.end()) return;
        List snapshot = it->second;
        if (!snapshot || snapshot->empty()) {
            band.erase(it);
            return;
        }
        for (const Entry& entry : *snapshot)
            call(entry);
    }
    void RemoveLast(EventID eventID, const std::function<bool(const Entry&)>& matches);
    void RemoveToken(EventID eventID, std::uint64_t token);

    Map _earlyListeners;
    Map _lateListeners;
    Map _normalListeners;
    std::uint64_t lastToken_ = 0;
    // Handles hold it weakly, so releasing one after the bus is gone does nothing.
    std::shared_ptr<EventDispatcher*> self_ = std::make_shared<EventDispatcher*>(this);
};
