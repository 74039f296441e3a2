#pragma once
#include <optional>
#include <string>
#include <type_traits>

#include "game/core/EventID.h"
#include "game/core/WheelRecords.h"

class Character;
class FiniteState;
struct MessageAnimator;
struct MessageFSMUpdate;

// The payload type of every event number, in one place: posting another type or registering a
// handler with another signature does not compile. `void` means the event carries nothing.
template <EventID Id> struct EventPayload;

#define STARFALL_EVENT_PAYLOAD(id, ...)                                                                      \
    template <> struct EventPayload<EventID::id> { using Type = __VA_ARGS__; }

STARFALL_EVENT_PAYLOAD(None, void);
STARFALL_EVENT_PAYLOAD(OnFSMStateEnter, FiniteState*); // the state entered
STARFALL_EVENT_PAYLOAD(OnFSMStateUpdate, MessageFSMUpdate);
STARFALL_EVENT_PAYLOAD(OnFSMStateExit, FiniteState*); // the state left
STARFALL_EVENT_PAYLOAD(OnAnimatorTrigger, MessageAnimator);
STARFALL_EVENT_PAYLOAD(OnAttack, void);
STARFALL_EVENT_PAYLOAD(OnDeath, void);
STARFALL_EVENT_PAYLOAD(OnInit, Character*); // the Character that initialised
STARFALL_EVENT_PAYLOAD(OnDamage, void);
STARFALL_EVENT_PAYLOAD(OnSelectLevel, void);
STARFALL_EVENT_PAYLOAD(OnUnlockedAllLevel, void);
STARFALL_EVENT_PAYLOAD(OnSoundChange, int); // stored toggle value
STARFALL_EVENT_PAYLOAD(OnGetRandomGift, void);
STARFALL_EVENT_PAYLOAD(OnClickButtonMove, int);       // 0 no move, 1 left, 2 right
STARFALL_EVENT_PAYLOAD(OnSetAnimPlayer, std::string); // "RunAnim", "IdleAnim", "Dance", "DieAnim"
STARFALL_EVENT_PAYLOAD(OnSetHeart, int);              // lives left after the hit
STARFALL_EVENT_PAYLOAD(OnRestartGame, void);
STARFALL_EVENT_PAYLOAD(OnDestroyMete, void);
STARFALL_EVENT_PAYLOAD(OnSetScore, float); // survival time in seconds
STARFALL_EVENT_PAYLOAD(OnStartGame, void);
// None from the HUD (a level target was reached); from level play, true when the completion
// sequence starts and false when it ends.
STARFALL_EVENT_PAYLOAD(OnCompleteLevel, std::optional<bool>);
STARFALL_EVENT_PAYLOAD(OnNewGame, void);
STARFALL_EVENT_PAYLOAD(OnChangeSkin, int); // level just reached
STARFALL_EVENT_PAYLOAD(OnSpawnBuff, void);
STARFALL_EVENT_PAYLOAD(OnHitBuff, int);                 // lives after the pickup
STARFALL_EVENT_PAYLOAD(OnSpinDone, LuckySpinReward);    // the wheel reward won
STARFALL_EVENT_PAYLOAD(OnReceiverGift, GiftBoxReward);  // the opened gift box's gift
STARFALL_EVENT_PAYLOAD(OnClaimReward, LuckySpinReward); // the wheel reward claimed
STARFALL_EVENT_PAYLOAD(OnX2Coin, int);                  // multiplied coin amount
STARFALL_EVENT_PAYLOAD(OnClaimGiftBox, RewardOffer);    // the gift box or random gift claimed
STARFALL_EVENT_PAYLOAD(OnShowRewardPopup, RewardOffer); // the reward to show
STARFALL_EVENT_PAYLOAD(OnBackFromStore, void);
STARFALL_EVENT_PAYLOAD(OnMusicChange, int); // stored toggle value

#undef STARFALL_EVENT_PAYLOAD

template <EventID Id> using EventArg = typename EventPayload<Id>::Type;

namespace event_detail {
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::is_scalar<T> {};

// Numbers, pointers and optional numbers travel by value, everything else by const reference.
template <class T> using Param = std::conditional_t<std::is_scalar_v<T> || IsOptional<T>::value, T, const T&>;

template <class T> struct Signature { using Type = void(Param<T>); };
template <> struct Signature<void> { using Type = void(); };

// What a poster may hand over for a payload of type T: the type itself; for a text, anything a
// std::string is made from; for an optional, its value or std::nullopt. Other conversions (int
// for float, a bare 0 for a text) are refused.
template <class V, class T>
concept PayloadFor = std::is_same_v<std::remove_cvref_t<V>, T> ||
                     (std::is_same_v<T, std::string>&& std::is_constructible_v<std::string, V> &&
                      !std::is_arithmetic_v<std::remove_cvref_t<V>> &&
                      !std::is_null_pointer_v<std::remove_cvref_t<V>>) ||
                     (IsOptional<T>::value &&
                      (std::is_same_v<std::remove_cvref_t<V>, typename T::value_type> ||
                       std::is_same_v<std::remove_cvref_t<V>, std::nullopt_t>));

// Builds the payload; a null C string becomes an empty text rather than undefined behaviour.
template <class T, class V> T MakePayload(V&& value) {
    if constexpr (std::is_same_v<T, std::string> && std::is_pointer_v<std::remove_cvref_t<V>>) {
        return value ? T(value) : T();
    } else {
        return T(std::forward<V>(value));
    }
}
} // namespace event_detail

// The handler signature of event `Id`, e.g. void(int) for OnSetHeart, void() for OnRestartGame.
template <EventID Id> using EventSignature = typename event_detail::Signature<EventArg<Id>>::Type;
