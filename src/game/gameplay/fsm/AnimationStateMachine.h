#pragma once
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/fsm/AnimationID.h"
#include "game/gameplay/fsm/IAnimator.h"
#include "game/gameplay/fsm/MessageAnimator.h"

// What an animation controller knows about the state it is playing.
struct AnimatorStateInfo {
    float normalizedTime = 0; // 0 at the start, 1 at the end of the first loop
};

// A hook on an animation state that reports its entry, one trigger moment and its exit as
// OnAnimatorTrigger posts. The controller calls the three handlers.
class AnimationStateMachine {
  public:
    virtual ~AnimationStateMachine() = default;

    AnimationID animID = AnimationID::None;
    float triggerAt = 0;    // normalised time of the trigger; <= 0 fires on entry
    bool isTrigger = true;  // the trigger of this pass was posted
    Ref<GameObject> source; // the animator's object unless set
    std::optional<MessageAnimator> enterMsg;
    std::optional<MessageAnimator> triggerMsg;
    std::optional<MessageAnimator> exitMsg;

    virtual void OnStateEnter(IAnimator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateUpdate(IAnimator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateExit(IAnimator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);

  private:
    void MakeMessages();
};
