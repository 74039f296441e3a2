/*
 * Posts a MessageAnimator when an animation state is entered, reaches its trigger time and is
 * left. OnStateEnter rearms isTrigger for each pass, and OnStateUpdate sets it again so that the
 * trigger is posted once per pass.
 */
#include "game/gameplay/fsm/AnimationStateMachine.h"

#include "game/core/EventDispatcher.h"

namespace {
void PostAnimatorMessage(const std::optional<MessageAnimator>& message) {
    if (!message) return;
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnAnimatorTrigger>(*message);
}
} // namespace

void AnimationStateMachine::MakeMessages() {
    // Fills empty slots only: a preset message is posted as it stands, and later changes to animID
    // or source do not reach one already built.
    if (!enterMsg) enterMsg = MessageAnimator{animID, source, AnimationState::Enter};
    if (!triggerMsg) triggerMsg = MessageAnimator{animID, source, AnimationState::Trigger};
    if (!exitMsg) exitMsg = MessageAnimator{animID, source, AnimationState::Exit};
}

void AnimationStateMachine::OnStateEnter(IAnimator& animator, const AnimatorStateInfo&, int) {
    if (!source) source = &animator.gameObject();
    MakeMessages();
    PostAnimatorMessage(enterMsg);
    if (triggerAt <= 0) {
        PostAnimatorMessage(triggerMsg);
        isTrigger = true;
    } else {
        isTrigger = false;
    }
}

void AnimationStateMachine::OnStateUpdate(IAnimator&, const AnimatorStateInfo& stateInfo, int) {
    // With triggerAt 0.5, updates at 0.48 and 0.52 post on the second.
    if (isTrigger || stateInfo.normalizedTime < triggerAt) return;
    isTrigger = true;
    MakeMessages();
    PostAnimatorMessage(triggerMsg);
}

void AnimationStateMachine::OnStateExit(IAnimator& animator, const AnimatorStateInfo&, int) {
    if (!source) source = &animator.gameObject();
    MakeMessages();
    PostAnimatorMessage(exitMsg);
}
