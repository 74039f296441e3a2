/*
 * Keeps animation parameters in one container per type, keyed by integer id, so the same id can
 * hold a float and a bool independently. The using-declarations keep the base class's overloads
 * visible, which the overrides here would otherwise hide.
 */
#pragma once
#include <unordered_map>
#include <unordered_set>

#include "game/gameplay/fsm/IAnimator.h"

// A parameter store standing in for an animation controller: it keeps floats (damped ones
// advance every frame), integers, booleans and triggers. Unknown parameters read as 0 / false.
class Animator : public IAnimator {
  public:
    using IAnimator::GetBool;
    using IAnimator::GetFloat;
    using IAnimator::GetInteger;
    using IAnimator::GetTrigger;
    using IAnimator::ResetTrigger;
    using IAnimator::SetBool;
    using IAnimator::SetFloat;
    using IAnimator::SetInteger;
    using IAnimator::SetTrigger;

    void SetFloat(int id, float value, float dampTime = 0) override;
    void SetInteger(int id, int value) override { ints_[id] = value; }
    void SetBool(int id, bool value) override { bools_[id] = value; }
    void SetTrigger(int id) override { triggers_.insert(id); }
    void ResetTrigger(int id) override { triggers_.erase(id); }

    float GetFloat(int id) const override;
    int GetInteger(int id) const override;
    bool GetBool(int id) const override;
    // Reading does not consume a trigger; it stays set until ResetTrigger.
    bool GetTrigger(int id) const override { return triggers_.count(id) > 0; }

  protected:
    void Update() override;

  private:
    struct Damped {
        // What GetFloat returns, which lags behind target while damping runs.
        float value = 0;
        float target = 0;
        // Time constant in seconds; 0 means value was set directly.
        float dampTime = 0;
    };
    std::unordered_map<int, Damped> floats_;
    std::unordered_map<int, int> ints_;
    std::unordered_map<int, bool> bools_;
    // Membership is the trigger's state, so setting one twice equals setting it once.
    std::unordered_set<int> triggers_;
};
