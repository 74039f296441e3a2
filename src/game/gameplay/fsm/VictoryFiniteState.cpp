/*
 * Drives the victory animation through two parameters whose ids are hashed once, at construction.
 */
#include "game/gameplay/fsm/VictoryFiniteState.h"

#include "engine/core/Random.h"
#include "game/gameplay/fsm/Character.h"

VictoryFiniteState::VictoryFiniteState(Character* owner)
    : CharacterFinitState(owner), victoryParam(IAnimator::StringToHash("Victory")),
      victoryTypeParam(IAnimator::StringToHash("VictoryType")) {}

void VictoryFiniteState::Enter(const FiniteStateData& data) {
    CharacterFinitState::Enter(data);
    IAnimator* anim = character ? character->anim.get() : nullptr;
    if (!anim) return;
    // The upper bound is left out, giving types 0 to 11; the type is set before the trigger so
    // that it is ready when that fires.
    anim->SetInteger(victoryTypeParam, Random::Range(0, 12));
    anim->ResetTrigger(victoryParam);
    anim->SetTrigger(victoryParam);
}

void VictoryFiniteState::Exit() {
    CharacterFinitState::Exit();
    IAnimator* anim = character ? character->anim.get() : nullptr;
    if (anim) anim->ResetTrigger(victoryParam);
}
