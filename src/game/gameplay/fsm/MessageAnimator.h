/*
 * Plain record telling which animation on which object reached which state; left unset, it means
 * no animation, entering.
 */
#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/fsm/AnimationID.h"
#include "game/gameplay/fsm/AnimationState.h"

// Payload of OnAnimatorTrigger (posted by value).
struct MessageAnimator {
    AnimationID animId = AnimationID::None;
    Ref<GameObject> source;
    AnimationState state = AnimationState::Enter;
};
