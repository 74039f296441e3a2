/*
 * Gives a unit animator access and a single delayed-call slot. The animation setters forward to
 * anim, which Awake must find or creation fails. DelayCall and OnDisable both cancel through
 * delayCall_, where 0 means that nothing is pending.
 */
#include "game/gameplay/fsm/Character.h"

#include <stdexcept>
#include <utility>

#include "engine/routine/Wait.h"
#include "game/core/EventDispatcher.h"

void Character::Awake() {
    Unit::Awake();
    if (!anim) anim = GetComponentInChildren<IAnimator>();
    if (!anim) throw std::runtime_error(gameObject().name() + " => Animator is not exist!!!");
}

void Character::OnDisable() {
    StopRoutine(delayCall_);
    delayCall_ = 0;
}

void Character::Init() {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnInit>(this);
}

void Character::SetAnimationFloat(int param, float value, bool force) {
    if (anim) anim->SetFloat(param, value, force ? 0.0f : FloatDampTime);
}

void Character::SetAnimationBool(int param, bool value) {
    if (anim) anim->SetBool(param, value);
}

void Character::TriggerAnimation(int param) {
    if (anim) anim->SetTrigger(param);
}

void Character::ResetTriggerAnimation(std::initializer_list<int> params) {
    if (!anim) return;
    for (int param : params)
        anim->ResetTrigger(param);
}

void Character::DelayCall(float time, std::function<void()> callback) {
    StopRoutine(delayCall_);
    delayCall_ = 0;
    // The callback moves into the coroutine's by-value parameter, so it outlives this call and
    // lasts through the wait.
    delayCall_ = StartRoutine(DoDelayCall(time, std::move(callback)));
}

Routine Character::DoDelayCall(float time, std::function<void()> callback) {
    if (time > 0)
        co_await Wait::Seconds(time);
    else
        co_await Wait::NextFrame();
    // Cleared before the callback runs: otherwise a nested DelayCall would stop this very routine,
    // and clearing afterwards would lose the new call's handle.
    delayCall_ = 0; // the callback may schedule the next call
    if (callback) callback();
}
