/*
 * Posts progress while game time adds up, then finishes once per entry.
 */
#include "game/gameplay/fsm/TimerFiniteState.h"

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/gameplay/fsm/MessageFSMUpdate.h"

void TimerFiniteState::Enter(const FiniteStateData& data) {
    CharacterFinitState::Enter(data);
    // elapsedTime is kept, so entering again after a finish runs OnDone on the next update.
    isTimeOut = false;
}

void TimerFiniteState::DoUpdate() {
    if (isTimeOut) return;
    if (elapsedTime >= totalTime) {
        isTimeOut = true;
        RunOnDone();
        return;
    }
    float total = totalTime <= 0 ? 1.0f : totalTime;
    Post<EventID::OnFSMStateUpdate>(
        MessageFSMUpdate{this, Mathf::Clamp01(elapsedTime / total), elapsedTime, totalTime});
    elapsedTime += Time::deltaTime();
}
