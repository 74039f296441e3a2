/*
 * Sends a pooled object back after a delay that starts anew on each enable, or earlier on a game
 * state change. Both paths zero the routine handle before recycling.
 */
#include "game/core/AutoRecycle.h"

#include "engine/routine/Wait.h"
#include "game/core/ObjectPool.h"

void AutoRecycle::Awake() {
    stateChanged_ =
        GameStateManager::OnStateChanged.Subscribe(StateDelegate(this, &AutoRecycle::OnGameStateChanged));
}

void AutoRecycle::OnDestroy() {
    // The subscription lasts as long as the component; a destroyed one must not be called.
    stateChanged_.Reset();
}

void AutoRecycle::OnEnable() {
    // A wait left from an earlier activation would recycle the reused object too soon.
    StopRoutine(delayRoutine);
    delayRoutine = StartRoutine(DelayRecycle());
}

Routine AutoRecycle::DelayRecycle() {
    if (ScheduledOffTime > 0)
        co_await Wait::Seconds(ScheduledOffTime);
    else
        co_await Wait::NextFrame();
    delayRoutine = 0;
    ObjectPool::Recycle(&gameObject());
}

void AutoRecycle::OnGameStateChanged(GameState current, GameState, const GameStateData&) {
    if (!recycleInInitState || (current != GameState::Init && current != GameState::Idle)) return;
    // An inactive object is skipped, so it is not recycled a second time.
    if (IsDestroying() || !gameObject().activeSelf()) return;
    StopRoutine(delayRoutine);
    delayRoutine = 0;
    ObjectPool::Recycle(&gameObject());
}
