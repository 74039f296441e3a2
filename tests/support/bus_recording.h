/*
 * Bridges event numbers chosen at run time to the event bus, whose payload types are fixed at
 * compile time. SubscribeAny picks the matching SubscribeAs instantiation in a switch, and
 * SubscribeAs wraps the recorder in a callback of the right signature. From then on each post goes
 * from the bus through that callback, which packs the payload into a std::any and hands it to the
 * recorder.
 */
#pragma once
#include <any>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Subscription.h"
#include "game/core/EventDispatcher.h"

// For recorders that watch event numbers chosen at run time: every post of `id` reaches `record`
// with its payload in a std::any, empty for an event without payload and for an empty optional.
// The two FSM record events are left to SubscribeAs, so this header needs none of their types.
namespace test_bus {
using Record = std::function<void(const std::any&)>;

// The payload type of the event selects one of three callback shapes. The choice has to be made
// with if constexpr, since a parameter of type void would not compile in the branches not taken.
// The lambda keeps its own copy of the recorder, so the caller's may go away.
template <EventID Id> Subscription SubscribeAs(EventDispatcher& bus, Record record) {
    using T = EventArg<Id>;
    if constexpr (std::is_void_v<T>) {
        // An event without payload still calls the recorder, so posts can be counted even when
        // there is nothing to read.
        return bus.Subscribe<Id>(EventCallback<Id>(&bus, [record] { record(std::any()); }));
    } else if constexpr (event_detail::IsOptional<T>::value) {
        // The optional is unwrapped first: a recorder casts to the inner type, not to the
        // optional. An empty optional therefore looks the same as an event without payload.
        return bus.Subscribe<Id>(
            EventCallback<Id>(&bus, [record](T v) { record(v ? std::any(*v) : std::any()); }));
    } else {
        // T(v) puts a copy of the payload into the std::any, and std::any_cast must name exactly
        // that T. The std::any itself is a temporary, so a recorder that needs the value later has
        // to copy it out during the call.
        return bus.Subscribe<Id>(
            EventCallback<Id>(&bus, [record](event_detail::Param<T> v) { record(std::any(T(v))); }));
    }
}

// A template argument must be a constant, so each event needs a case of its own here. An event
// without one would yield an empty Subscription, and its recorder would stay silent.
inline Subscription SubscribeAny(EventID id, Record record) {
    EventDispatcher* bus = EventDispatcher::Instance();
    // Without a bus there is nothing to subscribe to, and the caller gets an empty Subscription.
    if (!bus) return {};
    // There is no default label, so a compiler that checks enum switches can report an event that
    // has no case.
    switch (id) {
    case EventID::OnFSMStateEnter:
        // Moving the recorder is fine in every case, because only one of them runs per call.
        return SubscribeAs<EventID::OnFSMStateEnter>(*bus, std::move(record));
    case EventID::OnFSMStateExit:
        return SubscribeAs<EventID::OnFSMStateExit>(*bus, std::move(record));
    case EventID::OnAttack:
        return SubscribeAs<EventID::OnAttack>(*bus, std::move(record));
    case EventID::OnDeath:
        return SubscribeAs<EventID::OnDeath>(*bus, std::move(record));
    case EventID::OnInit:
        return SubscribeAs<EventID::OnInit>(*bus, std::move(record));
    case EventID::OnDamage:
        return SubscribeAs<EventID::OnDamage>(*bus, std::move(record));
    case EventID::OnSelectLevel:
        return SubscribeAs<EventID::OnSelectLevel>(*bus, std::move(record));
    case EventID::OnUnlockedAllLevel:
        return SubscribeAs<EventID::OnUnlockedAllLevel>(*bus, std::move(record));
    case EventID::OnSoundChange:
        return SubscribeAs<EventID::OnSoundChange>(*bus, std::move(record));
    case EventID::OnGetRandomGift:
        return SubscribeAs<EventID::OnGetRandomGift>(*bus, std::move(record));
    case EventID::OnClickButtonMove:
        return SubscribeAs<EventID::OnClickButtonMove>(*bus, std::move(record));
    case EventID::OnSetAnimPlayer:
        return SubscribeAs<EventID::OnSetAnimPlayer>(*bus, std::move(record));
    case EventID::OnSetHeart:
        return SubscribeAs<EventID::OnSetHeart>(*bus, std::move(record));
    case EventID::OnRestartGame:
        return SubscribeAs<EventID::OnRestartGame>(*bus, std::move(record));
    case EventID::OnDestroyMete:
        return SubscribeAs<EventID::OnDestroyMete>(*bus, std::move(record));
    case EventID::OnSetScore:
        return SubscribeAs<EventID::OnSetScore>(*bus, std::move(record));
    case EventID::OnStartGame:
        return SubscribeAs<EventID::OnStartGame>(*bus, std::move(record));
    case EventID::OnCompleteLevel:
        return SubscribeAs<EventID::OnCompleteLevel>(*bus, std::move(record));
    case EventID::OnNewGame:
        return SubscribeAs<EventID::OnNewGame>(*bus, std::move(record));
    case EventID::OnChangeSkin:
        return SubscribeAs<EventID::OnChangeSkin>(*bus, std::move(record));
    case EventID::OnSpawnBuff:
        return SubscribeAs<EventID::OnSpawnBuff>(*bus, std::move(record));
    case EventID::OnHitBuff:
        return SubscribeAs<EventID::OnHitBuff>(*bus, std::move(record));
    case EventID::OnSpinDone:
        return SubscribeAs<EventID::OnSpinDone>(*bus, std::move(record));
    case EventID::OnReceiverGift:
        return SubscribeAs<EventID::OnReceiverGift>(*bus, std::move(record));
    case EventID::OnClaimReward:
        return SubscribeAs<EventID::OnClaimReward>(*bus, std::move(record));
    case EventID::OnX2Coin:
        return SubscribeAs<EventID::OnX2Coin>(*bus, std::move(record));
    case EventID::OnClaimGiftBox:
        return SubscribeAs<EventID::OnClaimGiftBox>(*bus, std::move(record));
    case EventID::OnShowRewardPopup:
        return SubscribeAs<EventID::OnShowRewardPopup>(*bus, std::move(record));
    case EventID::OnBackFromStore:
        return SubscribeAs<EventID::OnBackFromStore>(*bus, std::move(record));
    case EventID::OnMusicChange:
        return SubscribeAs<EventID::OnMusicChange>(*bus, std::move(record));
    case EventID::OnAnimatorTrigger: // records: SubscribeAs with the record's header included
    case EventID::OnFSMStateUpdate:
    case EventID::None:
        break;
    }
    // Also reached by a number that matches no enumerator, for example one cast from an integer.
    return {};
}
} // namespace test_bus
