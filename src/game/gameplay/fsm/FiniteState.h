#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/EventDispatcher.h"

class FiniteStateMachine;

// What a state is entered with: nothing, or one number the state reads as it needs (a variant or
// step). The game's own states read none.
using FiniteStateData = std::optional<int>;

// One state of a FiniteStateMachine. The base does nothing; states override what they need.
class FiniteState {
  public:
    static constexpr float STOPPING_DISTANCE = 0.5f;

    FiniteState() = default;
    explicit FiniteState(GameObject* owner, std::weak_ptr<FiniteStateMachine> machine = {})
        : source(owner), finiteStateMachine(std::move(machine)) {}
    virtual ~FiniteState() = default;
    FiniteState(const FiniteState&) = delete;
    FiniteState& operator=(const FiniteState&) = delete;

    std::function<void()> OnDone = [] {};
    Ref<GameObject> source;
    // The machine that runs this state; it owns the state, so the link back is weak.
    std::weak_ptr<FiniteStateMachine> finiteStateMachine;

    virtual void Enter(const FiniteStateData& data) { (void)data; }
    virtual void HandleInput() {}
    virtual void DoUpdate() {}
    virtual void DoFixedUpdate() {}
    virtual void Exit() {}
    virtual void Cancel() {}

  protected:
    // Posts on the event bus; does nothing once the bus is gone (shutdown).
    template <EventID Id> static void Post(const EventArg<Id>& payload) {
        if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<Id>(payload);
    }
    void RunOnDone() {
        if (OnDone) OnDone();
    }
};
