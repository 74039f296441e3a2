#pragma once
#include <functional>
#include <initializer_list>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/fsm/IAnimator.h"
#include "game/gameplay/fsm/Unit.h"

// A unit with an animator (the first one in its children unless set before creation) and one
// pending delayed call. Creation fails with "<name> => Animator is not exist!!!" without one.
class Character : public Unit {
  public:
    static constexpr float FloatDampTime = 0.1f;

    Ref<IAnimator> anim;

    // Posts OnInit with this character.
    void Init();
    // At once when `force`, else damped over FloatDampTime.
    void SetAnimationFloat(int param, float value, bool force = false);
    void SetAnimationBool(int param, bool value);
    void TriggerAnimation(int param);
    void ResetTriggerAnimation(std::initializer_list<int> params);
    // Replaces any pending call. Runs `callback` after `time` seconds of game time (the next
    // frame when time <= 0); deactivating the character cancels it.
    void DelayCall(float time, std::function<void()> callback);

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    Routine DoDelayCall(float time, std::function<void()> callback);
    RoutineHandle delayCall_ = 0;
};
